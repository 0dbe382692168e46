// The Linux program's Wayland route for now (see sdl_route.h).
#include "linux/sdl_wayland/sdl_route.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

constexpr const char* kRouteProgram = "miravolt-sdl-wayland";

}  // namespace

void runSdlWaylandRoute(char** argv) {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    // Beside miravolt in a build folder; installed, in libexec/miravolt
    // beside miravolt's own folder (games/ or bin/).
    std::filesystem::path route = self.parent_path() / kRouteProgram;
    if (failed || access(route.c_str(), X_OK) != 0)
        route = self.parent_path().parent_path() / MIRAVOLT_ROUTE_DIR / kRouteProgram;
    execv(route.c_str(), argv);
    throw std::runtime_error("cannot start the Wayland window " + route.string() + ": " + std::strerror(errno));
}
