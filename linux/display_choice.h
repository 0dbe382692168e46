// The Linux program's choice of display: X11 or Wayland.
//
// Implements: MIRAVOLT_DISPLAY ("x11" or "wayland") first, whatever else is
//   set; otherwise X11 where DISPLAY is set and WAYLAND_DISPLAY is not, and
//   Wayland otherwise (a Wayland desktop sets both, XWayland's DISPLAY too).
// Does not: read the environment (main passes the values) or open anything.
#pragma once

#include <optional>
#include <string_view>

enum class DisplayHost { X11, Wayland };

// Called by main with the three variables' values, nullptr for an unset
// one. Empty when MIRAVOLT_DISPLAY names neither display.
constexpr std::optional<DisplayHost> chooseDisplay(const char* forced, const char* display, const char* wayland) {
    const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
    if (set(forced)) {
        const std::string_view name(forced);
        if (name == "x11") return DisplayHost::X11;
        if (name == "wayland") return DisplayHost::Wayland;
        return std::nullopt;
    }
    return set(display) && !set(wayland) ? DisplayHost::X11 : DisplayHost::Wayland;
}
