# The menu entry and the software-centre metadata, named after the app id
# that also names the installed icon: data/<id>.desktop, data/<id>.metainfo.xml.
set(MIRAVOLT_APP_ID io.github.miravolt.miravolt)
set(MIRAVOLT_EXECUTABLE miravolt)

set(MIRAVOLT_DESKTOP_FILE ${PROJECT_BINARY_DIR}/data/${MIRAVOLT_APP_ID}.desktop)
set(MIRAVOLT_METAINFO_FILE ${PROJECT_BINARY_DIR}/data/${MIRAVOLT_APP_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/data/miravolt.desktop.in ${MIRAVOLT_DESKTOP_FILE} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/miravolt.metainfo.xml.in ${MIRAVOLT_METAINFO_FILE} @ONLY)

# The tests are set up before this file is read; they find the files and
# the id through these properties.
add_custom_target(miravolt-desktop-data)
set_target_properties(miravolt-desktop-data PROPERTIES
  MIRAVOLT_APP_ID ${MIRAVOLT_APP_ID}
  MIRAVOLT_DESKTOP_FILE ${MIRAVOLT_DESKTOP_FILE}
  MIRAVOLT_METAINFO_FILE ${MIRAVOLT_METAINFO_FILE})
