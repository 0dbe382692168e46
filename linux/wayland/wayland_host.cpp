// The Wayland host (see wayland_host.h).
#include "linux/wayland/wayland_host.h"

#include <poll.h>

#include <array>
#include <iostream>
#include <string_view>

#include "core/game_core.h"
#include "linux/deadline_wait.h"
#include "linux/game_pads.h"
#include "linux/stop_signals.h"
#include "linux/virtual_pad.h"
#include "linux/wayland/wayland_globals.h"
#include "linux/wayland/wayland_keyboard.h"
#include "linux/wayland/surface_picture.h"
#include "linux/wayland/wayland_window.h"
#include "platform/replay_file.h"
#include "platform/window_keys.h"

namespace {

struct Host {
    WaylandGlobals& g;
    WaylandWindow& window;
    SurfacePicture& picture;
    WaylandKeyboard& keyboard;
    GamePads& pads;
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
        case KeyChange::FocusLost:
            present(core.focusLost(now));
            pads.focusLost();
            return;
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

    void padsChanged() { present(core.keyChanges(pads.take(), TickClock::now())); }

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

enum { kCompositor, kSignals, kPadWatch, kTestPad };

// Waits until the compositor sends something, a closing signal comes, the
// pads' watch or the test pad has something, or `deadline` passes, and
// dispatches what the compositor sent. True when something woke it (the
// descriptors' revents say what). Throws when the compositor is gone.
bool waitAndDispatch(wl_display* display, std::array<pollfd, 4>& fds,
                     const std::optional<TickClock::time_point>& deadline) {
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0) throwLost(display);
    bool woke = false;
    try {
        flushOrThrow(display);
        woke = waitUntil(fds, deadline);
    } catch (...) {
        wl_display_cancel_read(display);
        throw;
    }
    if (woke && fds[kCompositor].revents) {
        if (wl_display_read_events(display) < 0) throwLost(display);
    } else {
        wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) throwLost(display);
    return woke;
}

}  // namespace

int runWaylandWindow(const CommandLine& line) {
    ReplayFile record(line.record);
    auto globals = connectToCompositor();
    WaylandGlobals& g = *globals;
    WaylandKeyboard keyboard(g);
    WaylandWindow window(g, line.fullscreen);
    SurfacePicture picture(g, window.surface());
    StopSignals signals;
    GamePads pads;
    VirtualPad virtualPad(pads);
    Host host{g, window, picture, keyboard, pads, GameCore{}};
    host.core.finished = [&record](std::string_view token) { std::cerr << record.append(token); };
    host.core.load(TickClock::now());
    if (line.replay) host.core.play(*line.replay, TickClock::now());
    host.repaint();  // maps the window, the picture in place
    window.takeChanged();
    std::array<pollfd, 4> fds{{{wl_display_get_fd(g.display), POLLIN, 0},
                               {signals.fd(), POLLIN, 0},
                               {pads.watchFd(), POLLIN, 0},
                               {virtualPad.fd(), POLLIN, 0}}};
    auto padsRead = TickClock::now();
    for (;;) {
        // A running game reads the pads at its ticks; the waiting screens
        // wake for them only while one is plugged in.
        const auto due = host.core.due();
        auto wake = earliest(due, keyboard.repeatDue());
        if (!due && pads.wanted(TickClock::now())) wake = earliest(wake, padsRead + kPadReadPeriod);
        const bool woke = waitAndDispatch(g.display, fds, wake);
        if (woke) {
            if (fds[kSignals].revents) return 0;
            if (fds[kPadWatch].revents) pads.noticed(TickClock::now());
            if (fds[kTestPad].revents) virtualPad.readable();
        }
        if (!host.follow()) return 0;
        host.padsChanged();
        const auto now = TickClock::now();
        if (const auto repeat = keyboard.repeatDue(); repeat && now >= *repeat) host.key(keyboard.repeat(now), now);
        if (woke) continue;
        // The deadline came: the pads first, so what they did before the
        // tick reaches the game first.
        padsRead = now;
        pads.read();
        host.padsChanged();
        // A pad or key that restarted the game moved its deadline: wait for the new one.
        if (due && host.core.due() == due && now >= *due) host.present(host.core.tick(now));
    }
}
