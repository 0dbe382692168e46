// The Linux program's line when no display answers (see no_display.h).
#include "linux/no_display.h"

#include <cstdlib>

namespace {

std::string named(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::string(name) + " is not set";
    return std::string(name) + " is \"" + value + "\" but no display answers there";
}

}  // namespace

std::string noDisplayFound() { return "no display found: " + named("DISPLAY") + ", and " + named("WAYLAND_DISPLAY"); }
