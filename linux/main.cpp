// miravolt: the game in its window. Everything happens in runMiravolt; this
// answers the command line first, which needs no display, and turns a
// failure into one line on stderr.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/command_line.h"
#include "linux/sdl_wayland/window_host.h"
#include "linux/wayland/wayland_globals.h"
#include "linux/wayland/wayland_host.h"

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
    "  DISPLAY, WAYLAND_DISPLAY  the X or Wayland display the window opens on:\n"
    "                     Wayland when WAYLAND_DISPLAY is set\n"
    "  MIRAVOLT_DISPLAY   x11: the X display even when WAYLAND_DISPLAY is set\n"
    "  SDL_VIDEODRIVER    the SDL video driver to use (x11 or wayland), taken\n"
    "                     as it is\n"
    "  SDL_RENDER_DRIVER  an SDL renderer to draw with (opengl, software, ...);\n"
    "                     unset, the window draws through its own surface\n";

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A Wayland compositor where WAYLAND_DISPLAY names one, unless
// MIRAVOLT_DISPLAY=x11 asks for X (XWayland, say); X too when no compositor
// answers but DISPLAY is set.
int runWindow(const CommandLine& line) {
    const char* asked = std::getenv("MIRAVOLT_DISPLAY");
    const bool x11 = asked && std::string_view(asked) == "x11";
    if (!x11 && isSet("WAYLAND_DISPLAY")) {
        try {
            return runWaylandWindow(line);
        } catch (const NoCompositor& e) {
            if (!isSet("DISPLAY")) throw std::runtime_error(std::string("no display found: DISPLAY is not set, and ") + e.what());
        }
    }
    // SDL's window, on X even where it could reach the compositor.
    if (x11) setenv("SDL_VIDEODRIVER", "x11", 1);
    return runMiravolt(line.fullscreen);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = readCommandLine(argc, argv);
    switch (line.request) {
    case Request::Help: return printed(helpText(kEnvironment));
    case Request::Version: return printed(versionText());
    case Request::Misuse: std::cerr << misuseLine(line.offending); return kMisuseStatus;
    case Request::Play: break;
    }
    try {
        return runWindow(line);
    } catch (const std::exception& e) {
        std::cerr << "miravolt: " << e.what() << '\n';
        return 1;
    }
}
