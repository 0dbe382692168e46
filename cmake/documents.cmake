# The manual page (section 6, games) and the changelog, compressed the way
# Debian ships them: gzip -9 without a name or time stamp, so the same
# sources give the same bytes: data/miravolt.6.gz and data/changelog.gz in
# the build folder.
find_program(MIRAVOLT_GZIP gzip REQUIRED)
set(MIRAVOLT_DOC_DIR ${PROJECT_BINARY_DIR}/data)

configure_file(${PROJECT_SOURCE_DIR}/data/miravolt.6.in ${MIRAVOLT_DOC_DIR}/miravolt.6 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/data/changelog ${MIRAVOLT_DOC_DIR}/changelog COPYONLY)

set(MIRAVOLT_MANUAL_PAGE ${MIRAVOLT_DOC_DIR}/miravolt.6.gz)
set(MIRAVOLT_CHANGELOG ${MIRAVOLT_DOC_DIR}/changelog.gz)
foreach(plain IN ITEMS miravolt.6 changelog)
  add_custom_command(OUTPUT ${MIRAVOLT_DOC_DIR}/${plain}.gz
    COMMAND ${MIRAVOLT_GZIP} -9nkf ${plain}
    WORKING_DIRECTORY ${MIRAVOLT_DOC_DIR}
    DEPENDS ${MIRAVOLT_DOC_DIR}/${plain}
    VERBATIM)
endforeach()
add_custom_target(miravolt-documents ALL DEPENDS ${MIRAVOLT_MANUAL_PAGE} ${MIRAVOLT_CHANGELOG})
