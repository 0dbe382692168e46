# The desktop icons, drawn at build time from the window icon's own art so
# the menu and the title bar can never disagree: icons/<size>/miravolt.png.
set(MIRAVOLT_ICON_SIZES 32 64 128 256)
set(MIRAVOLT_ICON_DIR ${PROJECT_BINARY_DIR}/icons)

set(MIRAVOLT_ICON_FILES "")
foreach(size IN LISTS MIRAVOLT_ICON_SIZES)
  list(APPEND MIRAVOLT_ICON_FILES ${MIRAVOLT_ICON_DIR}/${size}/miravolt.png)
endforeach()
add_custom_command(OUTPUT ${MIRAVOLT_ICON_FILES}
  COMMAND miravolt-make-icon ${MIRAVOLT_ICON_DIR} ${MIRAVOLT_ICON_SIZES}
  DEPENDS miravolt-make-icon
  COMMENT "Drawing the desktop icons"
  VERBATIM)
add_custom_target(miravolt-icons ALL DEPENDS ${MIRAVOLT_ICON_FILES})
