// The Wayland host (see wayland_host.h).
#include "linux/wayland/wayland_host.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <ctime>

#include "core/game_core.h"
#include "linux/wayland/wayland_globals.h"
#include "linux/wayland/wayland_keyboard.h"
#include "linux/wayland/surface_picture.h"
#include "linux/wayland/wayland_window.h"
#include "platform/window_keys.h"

namespace {

volatile sig_atomic_t stopAsked = 0;

void onStop(int) { stopAsked = 1; }

// SIGINT and SIGTERM are blocked but while waiting, so they end the game
// between two events, never inside one. Returns the mask to wait with.
sigset_t catchStops() {
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigset_t waiting;
    sigprocmask(SIG_BLOCK, &stops, &waiting);
    sigdelset(&waiting, SIGINT);
    sigdelset(&waiting, SIGTERM);
    return waiting;
}

struct Host {
    WaylandGlobals& g;
    WaylandWindow& window;
    SurfacePicture& picture;
    WaylandKeyboard& keyboard;
    GameCore core;

    void present(const CoreAnswer& answer) {
        if (!answer.changed.empty()) put(answer.changed, false);
    }
    void put(const ChangedRects& changed, bool whole) {
        picture.put(core.picture(), changed, whole, window.width(), window.height(), window.scale(),
                    window.fractional());
    }
    void repaint() { put({}, true); }

    // A key press the window keeps for itself (fullscreen) never reaches the game.
    void key(const KeyChange& k, TickClock::time_point now) {
        switch (k.kind) {
        case KeyChange::FocusLost: present(core.focusLost(now)); return;
        case KeyChange::Release: present(core.keyUp(k.code, k.shift, now)); return;
        case KeyChange::Press: break;
        }
        const WindowKey taken = windowKeyFor(k.code, k.shift, window.fullscreen());
        if (taken == WindowKey::Game) {
            present(core.keyDown(k.code, k.shift, now));
            return;
        }
        if (!k.repeat) window.setFullscreen(taken == WindowKey::ToggleFullscreen && !window.fullscreen());
    }

    // What the compositor's events did; false once the window is to close.
    bool follow() {
        const auto now = TickClock::now();
        for (const KeyChange& k : keyboard.take()) key(k, now);
        if (window.takeChanged()) repaint();
        return !window.closeRequested();
    }
};

// Whichever of the two comes first.
std::optional<TickClock::time_point> earliest(std::optional<TickClock::time_point> a,
                                              std::optional<TickClock::time_point> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

// Waits until the compositor sends something, a stop signal comes or
// `deadline` passes, and dispatches what came. Throws when the compositor
// is gone.
void waitAndDispatch(wl_display* display, const std::optional<TickClock::time_point>& deadline,
                     const sigset_t& waiting) {
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0) throwLost(display);
    try {
        flushOrThrow(display);
    } catch (...) {
        wl_display_cancel_read(display);
        throw;
    }
    timespec timeout{};
    const timespec* until = nullptr;
    if (deadline) {
        const auto left = std::max(*deadline - TickClock::now(), TickClock::duration::zero());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        until = &timeout;
    }
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    const int ready = ppoll(&fd, 1, until, &waiting);
    if (ready > 0) {
        if (wl_display_read_events(display) < 0) throwLost(display);
    } else {
        wl_display_cancel_read(display);
        if (ready < 0 && errno != EINTR) throwLost(display);
    }
    if (wl_display_dispatch_pending(display) < 0) throwLost(display);
}

}  // namespace

int runWaylandWindow(const CommandLine& line) {
    const sigset_t waiting = catchStops();
    auto globals = connectToCompositor();
    WaylandGlobals& g = *globals;
    WaylandKeyboard keyboard(g);
    WaylandWindow window(g, line.fullscreen);
    SurfacePicture picture(g, window.surface());
    Host host{g, window, picture, keyboard, GameCore{}};
    host.core.load(TickClock::now());
    host.repaint();  // maps the window, the picture in place
    window.takeChanged();
    for (;;) {
        if (stopAsked) return 0;
        const auto due = host.core.due();
        waitAndDispatch(g.display, earliest(due, keyboard.repeatDue()), waiting);
        if (stopAsked) return 0;
        if (!host.follow()) return 0;
        const auto now = TickClock::now();
        if (const auto repeat = keyboard.repeatDue(); repeat && now >= *repeat) host.key(keyboard.repeat(now), now);
        // A key that restarted the game moved its deadline: wait for the new one.
        if (due && host.core.due() == due && now >= *due) host.present(host.core.tick(now));
    }
}
