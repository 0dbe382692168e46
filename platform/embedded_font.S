/* The font file is pulled in whole at build time; FONT_FILE comes from CMake. */
    .section .rodata
    .balign 16
    .global miravolt_font_begin
    .global miravolt_font_end
miravolt_font_begin:
    .incbin FONT_FILE
miravolt_font_end:
    .section .note.GNU-stack,"",@progbits
