// miravolt: the game in its window on Linux. This answers the command line
// first, which needs no display, picks the display (X11 or Wayland), hands
// the parsed command line to that host and turns a failure into one line on
// stderr.
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "linux/display_choice.h"
#include "linux/no_display.h"
#include "linux/wayland/wayland_globals.h"
#include "linux/wayland/wayland_host.h"
#include "linux/x11/x11_host.h"
#include "platform/command_line.h"
#include "platform/utf8.h"

namespace {

// A help or version text that cannot be written (a closed or full output)
// is a failure, not a silent success.
int printed(const std::string& text) {
    std::cout << text << std::flush;
    if (std::cout) return 0;
    std::cerr << "miravolt: cannot write to standard output\n";
    return 1;
}

// What this program reads from the environment, for --help.
constexpr std::string_view kEnvironment =
    "Environment:\n"
    "  DISPLAY, WAYLAND_DISPLAY  the X or Wayland display the window opens on:\n"
    "                     X11 when DISPLAY is set and WAYLAND_DISPLAY is not,\n"
    "                     Wayland otherwise\n"
    "  MIRAVOLT_DISPLAY   x11 or wayland: that display, whatever is set\n";

// The display the player's session names, or the one MIRAVOLT_DISPLAY
// forces; nothing (and the line is printed) when it names neither.
std::optional<DisplayHost> chosenHost() {
    const char* forced = std::getenv("MIRAVOLT_DISPLAY");
    const auto host = chooseDisplay(forced, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!host) std::cerr << "miravolt: MIRAVOLT_DISPLAY is \"" << printable(forced) << "\": it takes x11 or wayland\n";
    return host;
}

// The Wayland window; where no compositor answers, the X display when one
// is named and Wayland was not asked for by name.
int runWayland(const CommandLine& line) {
    try {
        return runWaylandWindow(line);
    } catch (const NoCompositor&) {
        const char* display = std::getenv("DISPLAY");
        const char* forced = std::getenv("MIRAVOLT_DISPLAY");
        if (!display || !*display || (forced && *forced)) throw std::runtime_error(noDisplayFound());
    }
    return runX11Window(line);
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = readCommandLine(argc, argv);
    switch (line.request) {
    case Request::Help: return printed(helpText(kEnvironment));
    case Request::Version: return printed(versionText());
    case Request::Misuse: std::cerr << misuseLine(line); return kMisuseStatus;
    case Request::Play: break;
    }
    const std::optional<DisplayHost> host = chosenHost();
    if (!host) return kMisuseStatus;
    try {
        return *host == DisplayHost::Wayland ? runWayland(line) : runX11Window(line);
    } catch (const std::exception& e) {
        std::cerr << "miravolt: " << e.what() << '\n';
        return 1;
    }
}
