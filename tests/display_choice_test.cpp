// The Linux program's choice of display, for every way a session names one.
#include <gtest/gtest.h>

#include "linux/display_choice.h"

namespace {

// Each row gives the three inputs chooseDisplay takes, with null standing for an unset variable,
// and the host it must return; nullopt means the forced name is refused.
struct Case {
    const char* what;
    const char* forced;
    const char* display;
    const char* wayland;
    std::optional<DisplayHost> host;
};

// As these rows expect, an empty string counts as unset for both the forced name and the Wayland
// variable, and a forced name must be exactly "x11" or "wayland": any change of case or extra
// character gives no host.
constexpr Case kCases[] = {
    {"an X session", nullptr, ":0", nullptr, DisplayHost::X11},
    {"a Wayland session with XWayland", nullptr, ":0", "wayland-0", DisplayHost::Wayland},
    {"a Wayland session alone", nullptr, nullptr, "wayland-0", DisplayHost::Wayland},
    {"an empty WAYLAND_DISPLAY counts as unset", nullptr, ":0", "", DisplayHost::X11},
    {"no display at all goes the Wayland way, which names both", nullptr, nullptr, nullptr, DisplayHost::Wayland},
    {"x11 forced in a Wayland session", "x11", ":0", "wayland-0", DisplayHost::X11},
    {"wayland forced in an X session", "wayland", ":0", nullptr, DisplayHost::Wayland},
    {"an empty MIRAVOLT_DISPLAY forces nothing", "", ":0", nullptr, DisplayHost::X11},
    {"a name of neither", "X11", ":0", nullptr, std::nullopt},
    {"a name with more after it", "x11 ", ":0", nullptr, std::nullopt},
};

// Each failure is tagged with its row's description.
TEST(DisplayChoice, EachSessionGetsItsHost) {
    for (const Case& c : kCases) EXPECT_EQ(chooseDisplay(c.forced, c.display, c.wayland), c.host) << c.what;
}

}  // namespace
