// miravolt: the game in its window. Everything happens in runMiravolt; this
// answers the command line first, which needs no display, and turns a
// failure into one line on stderr.
#include <exception>
#include <iostream>
#include <string_view>

#include "platform/command_line.h"
#include "linux/sdl_wayland/window_host.h"

namespace {

// A help or version text that cannot be written (a closed or full output)
// is a failure, not a silent success.
int printed(const std::string& text) {
    std::cout << text << std::flush;
    if (std::cout) return 0;
    std::cerr << "miravolt: cannot write to standard output\n";
    return 1;
}

// What this window reads from the environment, for --help: SDL's names.
constexpr std::string_view kEnvironment =
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY  the X or Wayland display the window opens on\n"
    "  SDL_VIDEODRIVER    the SDL video driver to use (x11 or wayland), taken\n"
    "                     as it is\n"
    "  SDL_RENDER_DRIVER  an SDL renderer to draw with (opengl, software, ...);\n"
    "                     unset, the window draws through its own surface\n";

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = readCommandLine(argc, argv);
    switch (line.request) {
    case Request::Help: return printed(helpText(kEnvironment));
    case Request::Version: return printed(versionText());
    case Request::Misuse: std::cerr << misuseLine(line); return kMisuseStatus;
    case Request::Play: break;
    }
    try {
        return runMiravolt(line);
    } catch (const std::exception& e) {
        std::cerr << "miravolt: " << e.what() << '\n';
        return 1;
    }
}
