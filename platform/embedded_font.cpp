/*
 * Gives the built-in font's bytes as the span between two linked-in symbols.
 */
#include "platform/embedded_font.h"

extern "C" const std::byte miravolt_font_begin[];
extern "C" const std::byte miravolt_font_end[];

std::span<const std::byte> embeddedFont() {
    return {miravolt_font_begin, miravolt_font_end};
}
