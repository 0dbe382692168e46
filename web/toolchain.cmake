# Debian's emscripten as it is, for the browser page, which
# scripts/cross-build makes (sh scripts/cross-build LOG page FOLDER NATIVE).
#
# On top of emscripten's own toolchain file it gives every emscripten tool,
# at configure time and for each compile and link (through the launchers):
# - NODE_PATH with Debian's module folders, where the acorn that emcc's
#   JavaScript steps need lives (node-acorn): a node that is not Debian's
#   own does not look there;
# - a cache of its own inside the build folder, frozen and holding only
#   links to Debian's prebuilt libraries, so nothing is ever built, fetched
#   or written outside the build folder (a port such as SDL2 fails at once).
# Read again for each of CMake's trial compiles, in the same process: the
# first reading fixes the cache's place for all of them.
if(NOT DEFINED ENV{MIRAVOLT_EM_CACHE})
  set(ENV{MIRAVOLT_EM_CACHE} "${CMAKE_BINARY_DIR}/emcache")
endif()
set(miravolt_em_cache "$ENV{MIRAVOLT_EM_CACHE}")
file(MAKE_DIRECTORY "${miravolt_em_cache}")
foreach(entry sysroot sysroot_install.stamp)
  file(CREATE_LINK "/usr/share/emscripten/cache/${entry}" "${miravolt_em_cache}/${entry}" SYMBOLIC)
endforeach()

set(miravolt_node_path "/usr/share/nodejs:/usr/lib/nodejs")
if(NOT "$ENV{NODE_PATH}" STREQUAL "" AND NOT "$ENV{NODE_PATH}" MATCHES "/usr/share/nodejs")
  string(PREPEND miravolt_node_path "$ENV{NODE_PATH}:")
endif()

set(ENV{NODE_PATH} "${miravolt_node_path}")
set(ENV{EM_CACHE} "${miravolt_em_cache}")
set(ENV{EM_FROZEN_CACHE} 1)
set(CMAKE_CXX_COMPILER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=${miravolt_node_path}"
  "EM_CACHE=${miravolt_em_cache}" EM_FROZEN_CACHE=1)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_CXX_COMPILER_LAUNCHER})

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
