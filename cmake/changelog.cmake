# What the changelog's newest entry says about the release being built: its
# version must be the project's (the one home of the version is project() in
# the top CMakeLists.txt), and its date is the release date that the manual
# page and the software-centre metadata print: MIRAVOLT_RELEASE_DATE, as
# YYYY-MM-DD. A release that forgets the changelog stops here, not in the
# package.
set(MIRAVOLT_CHANGELOG_SOURCE ${PROJECT_SOURCE_DIR}/data/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MIRAVOLT_CHANGELOG_SOURCE})
file(STRINGS ${MIRAVOLT_CHANGELOG_SOURCE} changelog_lines)
list(GET changelog_lines 0 changelog_head)
if(NOT changelog_head MATCHES "^miravolt \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog starts with '${changelog_head}', not version ${PROJECT_VERSION}")
endif()

# The entry ends with its signature line, dated as Debian dates it:
# " -- Name <address>  Sun, 13 Dec 2026 00:00:00 +0000".
list(FILTER changelog_lines INCLUDE REGEX "^ -- ")
list(GET changelog_lines 0 changelog_signature)
set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT changelog_signature MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "data/changelog's newest entry has no date: '${changelog_signature}'")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
list(FIND month_names ${CMAKE_MATCH_2} month)
if(month LESS 0)
  message(FATAL_ERROR "data/changelog's newest entry has no month called '${CMAKE_MATCH_2}'")
endif()
math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
string(LENGTH "${month}" length)
if(length EQUAL 1)
  set(month 0${month})
endif()
string(LENGTH "${day}" length)
if(length EQUAL 1)
  set(day 0${day})
endif()
set(MIRAVOLT_RELEASE_DATE ${year}-${month}-${day})
