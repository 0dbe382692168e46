// WaylandGlobals: the game's connection to a Wayland compositor and the
// compositor's objects it uses.
//
// Implements: connecting to the compositor WAYLAND_DISPLAY names (what
//   libwayland prints meanwhile is held, and dropped when no compositor
//   answers: the program's own line says it); binding the compositor,
//   subsurfaces, shared memory, viewports, xdg-shell (answering its pings),
//   server-drawn frames, fractional scaling, the seat, and every output with
//   its scale and size in window pixels; turning a broken connection into
//   one plain error.
// Does not: make surfaces, draw or read keys (the window, the picture and
//   the keyboard do).
#pragma once

#include <wayland-client.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct wp_viewporter;
struct xdg_wm_base;
struct zxdg_decoration_manager_v1;
struct wp_fractional_scale_manager_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

// Thrown when no compositor answers where WAYLAND_DISPLAY points.
struct NoCompositor : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct WaylandOutput {
    wl_output* output = nullptr;
    zxdg_output_v1* described = nullptr;
    int scale = 1;                          // wl_output's whole scale
    int modeWidth = 0, modeHeight = 0;      // its pixels
    int logicalWidth = 0, logicalHeight = 0;  // in window pixels, when the compositor tells
};

struct WaylandGlobals {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wl_shm* shm = nullptr;
    wp_viewporter* viewporter = nullptr;
    xdg_wm_base* shell = nullptr;
    zxdg_decoration_manager_v1* decorations = nullptr;        // none: the compositor draws no frames
    wp_fractional_scale_manager_v1* fractional = nullptr;     // none: whole scales only
    zxdg_output_manager_v1* outputNames = nullptr;
    wl_seat* seat = nullptr;
    // What the seat has now (WL_SEAT_CAPABILITY_*), and who hears when it changes.
    uint32_t seatHas = 0;
    std::function<void(uint32_t)> seatChanged;
    std::vector<std::unique_ptr<WaylandOutput>> outputs;

    WaylandGlobals() = default;
    ~WaylandGlobals();
    WaylandGlobals(const WaylandGlobals&) = delete;
    WaylandGlobals& operator=(const WaylandGlobals&) = delete;

    // The output that `output` is, or nullptr.
    const WaylandOutput* find(const wl_output* output) const;
};

// Called once by the host: connects and binds. Throws NoCompositor, or
// std::runtime_error when the compositor lacks what the window needs.
std::unique_ptr<WaylandGlobals> connectToCompositor();

// Called where a call on the connection failed: the compositor went away
// (or refused a request). Throws std::runtime_error "lost the display: ...".
[[noreturn]] void throwLost(wl_display* display);

// Sends what is queued for the compositor; throws as throwLost when it is gone.
void flushOrThrow(wl_display* display);
