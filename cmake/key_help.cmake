# The game's keys, from the one list in data/keys.txt, in each form a reader
# meets them:
#   MIRAVOLT_KEYS_HELP_CXX  the lines of --help, as C++ string literals
#                           (generated/key_help.h, for platform/command_line.cpp)
#   MIRAVOLT_KEYS_TEXT      the same lines as plain text (the Windows README.txt)
#   MIRAVOLT_KEYS_MAN       the manual page's entries, in roff (data/miravolt.6.in)
#   MIRAVOLT_KEYS_PAGE      the page's help line (web/index.html)
# A line that would not fit a terminal, or a key that a console could not
# show, stops the configure step here rather than reaching a reader.
set(MIRAVOLT_KEYS_SOURCE ${PROJECT_SOURCE_DIR}/data/keys.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MIRAVOLT_KEYS_SOURCE})

set(key_column 16)  # "Down (release)" and two spaces
set(line_limit 79)
file(READ ${MIRAVOLT_KEYS_SOURCE} keys_text)
# A key's words hold semicolons, which CMake's lists would split on.
string(ASCII 1 semicolon)
string(REPLACE ";" "${semicolon}" keys_text "${keys_text}")
string(REPLACE "\n" ";" keys_lines "${keys_text}")

set(MIRAVOLT_KEYS_HELP_CXX "")
set(MIRAVOLT_KEYS_TEXT "")
set(MIRAVOLT_KEYS_MAN "")
set(MIRAVOLT_KEYS_PAGE "")
foreach(line IN LISTS keys_lines)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  # The space appended gives an empty last field its separator.
  string(REPLACE " | " ";" fields "${line} ")
  list(LENGTH fields count)
  if(NOT count EQUAL 4)
    string(REPLACE "${semicolon}" ";" line "${line}")
    message(FATAL_ERROR "data/keys.txt: '${line}' has ${count} fields split by ' | ', not 4")
  endif()
  list(GET fields 0 plain)
  list(GET fields 2 does)
  list(GET fields 3 page_words)
  foreach(field plain does page_words)
    string(STRIP "${${field}}" ${field})
    string(REPLACE "${semicolon}" ";" ${field} "${${field}}")
  endforeach()

  string(LENGTH "${plain}" plain_length)
  math(EXPR pad "${key_column} - ${plain_length}")
  string(LENGTH "  ${plain}${does}" width)
  math(EXPR width "${width} + ${pad}")
  if(NOT "${plain}${does}" MATCHES "^[ -~]*$")
    message(FATAL_ERROR "data/keys.txt: '${plain}' and '${does}' must be plain ASCII: "
      "a Windows console shows other letters wrong")
  elseif(pad LESS 2)
    message(FATAL_ERROR "data/keys.txt: the key '${plain}' does not leave two spaces in its column")
  elseif(width GREATER line_limit)
    message(FATAL_ERROR "data/keys.txt: '${does}' makes a --help line of ${width} characters, over ${line_limit}")
  endif()
  string(REPEAT " " ${pad} spaces)
  set(help_line "  ${plain}${spaces}${does}")

  string(REPLACE "\\" "\\\\" literal "${help_line}")
  string(REPLACE "\"" "\\\"" literal "${literal}")
  string(APPEND MIRAVOLT_KEYS_HELP_CXX "    \"${literal}\\n\"\n")
  string(APPEND MIRAVOLT_KEYS_TEXT "${help_line}\n")

  # roff: a key with its manner in brackets sets the key in bold only, and
  # the words start with a capital and end with a full stop.
  string(REPLACE "\\" "\\e" roff_key "${plain}")
  string(REPLACE "-" "\\-" roff_key "${roff_key}")
  if(roff_key MATCHES "^([^ ]+) (\\(.*\\))$")
    set(roff_key ".BR ${CMAKE_MATCH_1} \" ${CMAKE_MATCH_2}\"")
  else()
    set(roff_key ".B ${roff_key}")
  endif()
  string(REPLACE "\\" "\\e" roff_does "${does}")
  string(REPLACE "-" "\\-" roff_does "${roff_does}")
  string(SUBSTRING "${roff_does}" 0 1 first)
  string(SUBSTRING "${roff_does}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  string(APPEND MIRAVOLT_KEYS_MAN ".TP\n${roff_key}\n${first}${rest}.\n")

  if(NOT page_words STREQUAL "")
    string(REPLACE "&" "&amp;" page_words "${page_words}")
    string(REPLACE "<" "&lt;" page_words "${page_words}")
    string(REPLACE ">" "&gt;" page_words "${page_words}")
    if(MIRAVOLT_KEYS_PAGE STREQUAL "")
      set(MIRAVOLT_KEYS_PAGE "${page_words}")
    else()
      string(APPEND MIRAVOLT_KEYS_PAGE " ${page_words}")
    endif()
  endif()
endforeach()
if(MIRAVOLT_KEYS_TEXT STREQUAL "")
  message(FATAL_ERROR "data/keys.txt names no key")
endif()
# Each template puts its block on a line of its own.
string(REGEX REPLACE "\n$" "" MIRAVOLT_KEYS_TEXT "${MIRAVOLT_KEYS_TEXT}")
string(REGEX REPLACE "\n$" "" MIRAVOLT_KEYS_MAN "${MIRAVOLT_KEYS_MAN}")
string(REGEX REPLACE "\n$" "" MIRAVOLT_KEYS_HELP_CXX "${MIRAVOLT_KEYS_HELP_CXX}")

configure_file(${PROJECT_SOURCE_DIR}/platform/key_help.h.in ${PROJECT_BINARY_DIR}/generated/key_help.h @ONLY)
