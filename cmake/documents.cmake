# The manual page (section 6, games) and the changelog, compressed the way
# Debian ships them: gzip -9 without a name or time stamp, so the same
# sources give the same bytes: data/miravolt.6.gz and data/changelog.gz in
# the build folder.
find_program(MIRAVOLT_GZIP gzip REQUIRED)
set(MIRAVOLT_DOC_DIR ${PROJECT_BINARY_DIR}/data)

# The changelog's newest entry is the version being built; a release that
# forgets the one or the other stops here rather than in the package.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^miravolt \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog starts with '${changelog_head}', not version ${PROJECT_VERSION}")
endif()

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
