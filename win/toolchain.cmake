# Debian's mingw-w64 (GCC, posix thread model) for the Windows program,
# which scripts/cross-build makes (sh scripts/cross-build LOG windows FOLDER
# NATIVE; win/build does all of it in one command). The posix thread model, not the
# win32 one: with it std::chrono::steady_clock reads QueryPerformanceCounter;
# the win32 model's reads the wall clock, which jumps when the clock is set,
# and the tick grid would jump with it.
#
# Programs built here run on this machine through Wine (CMake's cross-compiling
# emulator, win/wine_run.sh): its prefix, its home and everything else it
# writes stay in the build folder.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(miravolt_mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${miravolt_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${miravolt_mingw}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${miravolt_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${miravolt_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One .exe that needs no DLL beyond Windows' own: GCC's runtime, the C++
# library and winpthreads go inside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine_run.sh;${CMAKE_BINARY_DIR}/wine")
