// miravolt-sdl-wayland: the SDL window, the Linux program's Wayland route
// until the native Wayland host lands. A program of its own, which miravolt
// runs in its place (sdl_route.h), so that miravolt maps nothing of SDL on
// X11. It takes miravolt's command line, already answered for --help and
// --version.
#include <exception>
#include <iostream>

#include "linux/sdl_wayland/window_host.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
    const CommandLine line = readCommandLine(argc, argv);
    try {
        return runMiravolt(line);
    } catch (const std::exception& e) {
        std::cerr << "miravolt: " << e.what() << '\n';
        return 1;
    }
}
