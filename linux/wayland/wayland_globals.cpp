// WaylandGlobals (see wayland_globals.h).
#include "linux/wayland/wayland_globals.h"

#include <poll.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// What libwayland prints: held while connecting, then passed on.
std::string held;
// True only while wl_display_connect runs in connectToCompositor, so logLine stores libwayland's
// messages in held instead of printing them. connectToCompositor then prints held if the connect
// succeeded, and clears it either way.
bool holding = false;

// Installed as libwayland's client log handler. It formats each message with vsnprintf into a
// 512-byte buffer, then either appends it to held or writes it straight to stderr.
void logLine(const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    if (holding) held += line;
    else std::fputs(line, stderr);
}

// Used only to build error messages. An unset WAYLAND_DISPLAY gives an empty name rather than a
// null pointer, so the messages can always concatenate it.
std::string displayName() {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return name ? name : "";
}

// xdg_wm_base pings must be answered with a pong carrying the same serial. This listener answers
// each ping during whatever dispatch delivers it, so no other code has to handle pings.
const xdg_wm_base_listener kPing = {
    [](void*, xdg_wm_base* shell, uint32_t serial) { xdg_wm_base_pong(shell, serial); }};

// A wl_output announces each of its modes. Only the one flagged current is kept, so a non-current
// mode arriving afterwards cannot overwrite the screen's size. The data pointer is the
// WaylandOutput passed to wl_output_add_listener.
void onMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    auto& o = *static_cast<WaylandOutput*>(data);
    o.modeWidth = width;
    o.modeHeight = height;
}
// The whole-number scale the compositor gives the output; it stays 1 when no scale event arrives.
void onScale(void* data, wl_output*, int32_t factor) { static_cast<WaylandOutput*>(data)->scale = factor; }
// A listener table needs a function for every event, in the protocol's order, so the events this
// code has no use for get empty handlers.
void onGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
void onDone(void*, wl_output*) {}
void onOutputText(void*, wl_output*, const char*) {}
// Order: geometry, mode, done, scale, name, description.
const wl_output_listener kOutput = {onGeometry, onMode, onDone, onScale, onOutputText, onOutputText};

// The output's size in window pixels. It stays 0 when no zxdg_output_manager_v1 was bound, because
// then no xdg_output is asked for.
void onLogicalSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
    auto& o = *static_cast<WaylandOutput*>(data);
    o.logicalWidth = width;
    o.logicalHeight = height;
}
void onLogicalPosition(void*, zxdg_output_v1*, int32_t, int32_t) {}
void onOutputDone(void*, zxdg_output_v1*) {}
void onName(void*, zxdg_output_v1*, const char*) {}
void onDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kOutputSize = {onLogicalPosition, onLogicalSize, onOutputDone, onName, onDescription};

// seatHas is stored before seatChanged is called, so a listener that registers later
// (WaylandKeyboard's constructor) can read the current capabilities. seatChanged stays empty until
// the keyboard sets it.
void onCapabilities(void* data, wl_seat*, uint32_t caps) {
    auto& g = *static_cast<WaylandGlobals*>(data);
    g.seatHas = caps;
    if (g.seatChanged) g.seatChanged(caps);
}
void onSeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeat = {onCapabilities, onSeatName};

// Casts the proxy that wl_registry_bind returns to the interface's own type. The version requested
// is the one whose events the listeners here are written for.
template <typename T>
T* bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t version) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, version));
}

// Runs for each global the registry announces, first during connectToCompositor's first roundtrip.
// Known interfaces are bound and everything else is ignored. Only the first seat is kept, while
// every wl_output of version 2 or higher is appended to outputs.
void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto& g = *static_cast<WaylandGlobals*>(data);
    const std::string_view which(interface);
    // wl_surface.damage_buffer came with the compositor's version 4.
    if (which == wl_compositor_interface.name && version >= 4)
        g.compositor = bind<wl_compositor>(registry, name, wl_compositor_interface, 4);
    else if (which == wl_subcompositor_interface.name)
        g.subcompositor = bind<wl_subcompositor>(registry, name, wl_subcompositor_interface, 1);
    else if (which == wl_shm_interface.name)
        g.shm = bind<wl_shm>(registry, name, wl_shm_interface, 1);
    else if (which == wp_viewporter_interface.name)
        g.viewporter = bind<wp_viewporter>(registry, name, wp_viewporter_interface, 1);
    else if (which == xdg_wm_base_interface.name) {
        g.shell = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, 1);
        // The ping listener is attached at bind time, so no ping can go unanswered.
        xdg_wm_base_add_listener(g.shell, &kPing, nullptr);
    } else if (which == zxdg_decoration_manager_v1_interface.name)
        g.decorations = bind<zxdg_decoration_manager_v1>(registry, name, zxdg_decoration_manager_v1_interface, 1);
    else if (which == wp_fractional_scale_manager_v1_interface.name)
        g.fractional = bind<wp_fractional_scale_manager_v1>(registry, name, wp_fractional_scale_manager_v1_interface, 1);
    else if (which == zxdg_output_manager_v1_interface.name && version >= 2)
        g.outputNames = bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, 2);
    // wl_keyboard.repeat_info came with the seat's version 4.
    else if (which == wl_seat_interface.name && version >= 4 && !g.seat) {
        g.seat = bind<wl_seat>(registry, name, wl_seat_interface, 5);
        // The listener data is the WaylandGlobals, so onCapabilities can store into seatHas and
        // call seatChanged.
        wl_seat_add_listener(g.seat, &kSeat, &g);
    }
    else if (which == wl_output_interface.name && version >= 2) {
        // Each output gets its own heap allocation, so the pointer passed as listener data stays
        // valid when the outputs vector grows.
        auto o = std::make_unique<WaylandOutput>();
        o->output = bind<wl_output>(registry, name, wl_output_interface, 2);
        wl_output_add_listener(o->output, &kOutput, o.get());
        g.outputs.push_back(std::move(o));
    }
}

// Globals that go away are ignored: an unplugged output stays in outputs.
void onGlobalGone(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kGlobals = {onGlobal, onGlobalGone};

// Waits until the compositor has answered everything sent so far and dispatches its events. A
// failure becomes throwLost's error.
void roundtrip(wl_display* display) {
    if (wl_display_roundtrip(display) < 0) throwLost(display);
}

}  // namespace

// Each xdg_output is destroyed before the wl_output it describes, and every proxy is destroyed
// before the display is disconnected last.
WaylandGlobals::~WaylandGlobals() {
    for (auto& o : outputs) {
        if (o->described) zxdg_output_v1_destroy(o->described);
        wl_output_destroy(o->output);
    }
    if (seat) wl_seat_destroy(seat);
    if (outputNames) zxdg_output_manager_v1_destroy(outputNames);
    if (fractional) wp_fractional_scale_manager_v1_destroy(fractional);
    if (decorations) zxdg_decoration_manager_v1_destroy(decorations);
    if (shell) xdg_wm_base_destroy(shell);
    if (viewporter) wp_viewporter_destroy(viewporter);
    if (shm) wl_shm_destroy(shm);
    if (subcompositor) wl_subcompositor_destroy(subcompositor);
    if (compositor) wl_compositor_destroy(compositor);
    if (registry) wl_registry_destroy(registry);
    if (display) wl_display_disconnect(display);
}

// A linear search over outputs, comparing by proxy pointer.
const WaylandOutput* WaylandGlobals::find(const wl_output* output) const {
    for (const auto& o : outputs)
        if (o->output == output) return o.get();
    return nullptr;
}

std::unique_ptr<WaylandGlobals> connectToCompositor() {
    // The handler is installed before connecting, so anything wl_display_connect prints is caught
    // in held.
    wl_log_set_handler_client(logLine);
    holding = true;
    wl_display* display = wl_display_connect(nullptr);
    holding = false;
    if (!display) {
        // When no compositor answers, the held messages are dropped and the NoCompositor message
        // names the display instead.
        held.clear();
        throw NoCompositor("WAYLAND_DISPLAY is \"" + displayName() + "\" but no display answers there");
    }
    if (!held.empty()) std::fputs(held.c_str(), stderr);
    held.clear();
    auto g = std::make_unique<WaylandGlobals>();
    g->display = display;
    g->registry = wl_display_get_registry(display);
    // The listener data is the heap object itself, whose address stays the same after it is
    // returned in the unique_ptr.
    wl_registry_add_listener(g->registry, &kGlobals, g.get());
    // After this roundtrip every global that existed at connect time has been announced and, where
    // known, bound.
    roundtrip(display);
    // Reports only the first missing requirement. Decorations, fractional scaling, output names
    // and the seat are optional and never block the window.
    const char* lacking = !g->compositor ? "wl_compositor 4"
                          : !g->subcompositor ? "wl_subcompositor"
                          : !g->shm ? "wl_shm"
                          : !g->viewporter ? "wp_viewporter"
                          : !g->shell ? "xdg_wm_base"
                                      : nullptr;
    if (lacking) throw std::runtime_error(std::string("cannot open a window: the compositor lacks ") + lacking);
    // xdg_outputs can only be asked for once the first roundtrip has filled outputs.
    if (g->outputNames)
        for (auto& o : g->outputs) {
            o->described = zxdg_output_manager_v1_get_xdg_output(g->outputNames, o->output);
            zxdg_output_v1_add_listener(o->described, &kOutputSize, o.get());
        }
    // The outputs' modes, scales and sizes.
    roundtrip(display);
    return g;
}

void throwLost(wl_display* display) {
    // wl_display_get_error returns the errno-style code recorded on the display. Zero means
    // libwayland recorded none, so the errno left by the failed call is used instead. For EPROTO,
    // the protocol error's interface and code replace strerror's text, and a null interface is
    // shown as "?".
    int cause = wl_display_get_error(display);
    if (cause == 0) cause = errno;
    std::string why = std::strerror(cause);
    if (cause == EPROTO) {
        const wl_interface* interface = nullptr;
        uint32_t id = 0;
        const uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
        why = std::string("it refused a request: ") + (interface ? interface->name : "?") + " error " +
              std::to_string(code);
    }
    throw std::runtime_error("lost the display: the connection to the Wayland compositor " + displayName() +
                             " broke (" + why + ")");
}

void flushOrThrow(wl_display* display) {
    // A full socket (the compositor is slow to read) is waited out; a
    // closed one means the compositor is gone, which libwayland does not
    // record as the display's error.
    while (wl_display_flush(display) < 0) {
        // Only EAGAIN (the socket's buffer is full) is retried. Any other error means the
        // connection is gone.
        if (errno != EAGAIN) throwLost(display);
        pollfd fd{wl_display_get_fd(display), POLLOUT, 0};
        // Blocks with no timeout until the socket can be written. An interrupted poll simply loops
        // back and flushes again.
        if (poll(&fd, 1, -1) < 0 && errno != EINTR) throwLost(display);
    }
}
