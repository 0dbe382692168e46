# Writes the page's offline worker: web/worker.js with this build's name and
# the list of the page's files, each with its SHA-256.
#
#   cmake -DPAGE=<page folder> -DWORKER=web/worker.js -P web/worker_files.cmake
#
# Run by the build once every other file of the folder is in place. The
# build's name is a hash of all of them, names and contents, so any change
# to any file makes a new worker, which the browser then installs.
cmake_minimum_required(VERSION 3.25)
if(NOT IS_DIRECTORY "${PAGE}" OR NOT EXISTS "${WORKER}")
  message(FATAL_ERROR "usage: cmake -DPAGE=<page folder> -DWORKER=<web/worker.js> -P worker_files.cmake")
endif()
file(GLOB names LIST_DIRECTORIES false RELATIVE "${PAGE}" "${PAGE}/*")
list(REMOVE_ITEM names worker.js)
list(SORT names)
if(NOT "index.html" IN_LIST names OR NOT "miravolt.wasm" IN_LIST names)
  message(FATAL_ERROR "${PAGE} holds no page: index.html or miravolt.wasm is missing")
endif()
set(MIRAVOLT_FILES "")
set(every_file "")
foreach(name IN LISTS names)
  file(SHA256 "${PAGE}/${name}" sum)
  string(APPEND MIRAVOLT_FILES "  [\"${name}\", \"${sum}\"],\n")
  string(APPEND every_file "${name} ${sum}\n")
endforeach()
string(SHA256 build "${every_file}")
string(SUBSTRING "${build}" 0 16 MIRAVOLT_BUILD)
configure_file("${WORKER}" "${PAGE}/worker.js" @ONLY)
