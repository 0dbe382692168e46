// The Linux program's Wayland route for now: miravolt-sdl-wayland run in the
// program's place, with the same command line and process.
//
// Implements: the route's program found beside miravolt (a build folder)
//   or in libexec/miravolt beside miravolt's installed folder, and exec'd with miravolt's own arguments.
// Does not: return on success.
#pragma once

// Called by main for a play request on Wayland. Throws std::runtime_error
// when the route's program cannot be run.
[[noreturn]] void runSdlWaylandRoute(char** argv);
