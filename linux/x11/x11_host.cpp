// The X11 host (see x11_host.h).
#include "linux/x11/x11_host.h"

// The game's headers first: Xlib's macros (None) would break them.
#include "linux/deadline_wait.h"
#include "linux/game_pads.h"
#include "linux/keysym_keys.h"
#include "linux/stop_signals.h"
#include "linux/virtual_pad.h"
#include "linux/x11/x11_keys.h"
#include "linux/x11/x11_picture.h"
#include "linux/x11/x11_window.h"
#include "platform/replay_file.h"
#include "platform/window_keys.h"

#include <X11/Xutil.h>

#include <array>
#include <bitset>
#include <iostream>

namespace {

struct Host {
    X11Window& window;
    GameCore& core;
    GamePads& pads;
    std::bitset<256> held{};  // key codes down now: a press of one is an auto-repeat

    void present(const CoreAnswer& answer) {
        if (!answer.changed.empty())
            window.picture().put(core.picture(), answer.changed, false, window.width(), window.height(),
                                 window.mostZoom());
    }
    void repaint() {
        static constexpr ChangedRects kAll{{kWholePicture}, 1};
        window.picture().put(core.picture(), kAll, true, window.width(), window.height(), window.mostZoom());
    }

    // A key press the window keeps for itself (fullscreen) never reaches the game.
    void keyDown(XKeyEvent& key, TickClock::time_point now) {
        const bool repeat = held.test(key.keycode);
        held.set(key.keycode);
        const int code = virtualKeyForKeysym(XLookupKeysym(&key, 0));
        const int shift = shiftMaskForState(key.state);
        const WindowKey taken = windowKeyFor(code, shift, window.fullscreen());
        if (taken == WindowKey::Game) {
            present(core.keyDown(code, shift, now));
            return;
        }
        if (repeat) return;
        window.setFullscreen(taken == WindowKey::ToggleFullscreen && !window.fullscreen());
    }

    void keyUp(XKeyEvent& key, TickClock::time_point now) {
        held.reset(key.keycode);
        present(core.keyUp(virtualKeyForKeysym(XLookupKeysym(&key, 0)), shiftMaskForState(key.state), now));
    }

    // One event from the connection; false once the program is to end.
    bool handle(XEvent& event) {
        const auto now = TickClock::now();
        switch (event.type) {
        case KeyPress: keyDown(event.xkey, now); return true;
        case KeyRelease: keyUp(event.xkey, now); return true;
        default: break;
        }
        switch (window.handle(event)) {
        case WindowEvent::Close: return false;
        case WindowEvent::Repaint: repaint(); break;
        case WindowEvent::FocusLost:
            held.reset();
            present(core.focusLost(now));
            pads.focusLost();
            break;
        case WindowEvent::Nothing: break;
        }
        return true;
    }

    // Every event Xlib holds now; false once the program is to end.
    bool handleQueued() {
        Display* display = window.display();
        while (XEventsQueued(display, QueuedAlready) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (!handle(event)) return false;
        }
        window.throwIfLost();
        return true;
    }

    void padsChanged() { present(core.keyChanges(pads.take(), TickClock::now())); }
};

}  // namespace

int runX11Window(const CommandLine& line) { return runX11Window(line, {}); }

int runX11Window(const CommandLine& line, const HostHooks<X11Window>& hooks) {
    ReplayFile record(line.record);
    X11Window window(line.fullscreen);
    GameCore core;
    core.finished = [&record](std::string_view token) { std::cerr << record.append(token); };
    core.load(TickClock::now());
    if (line.replay) core.play(*line.replay, TickClock::now());
    window.show();
    if (hooks.shown) hooks.shown(window);
    StopSignals signals;
    GamePads pads;
    VirtualPad virtualPad(pads);
    Host host{window, core, pads};
    Display* display = window.display();
    enum { kConnection, kSignals, kPadWatch, kTestPad };
    std::array<pollfd, 4> fds{{{window.socket(), POLLIN, 0},
                               {signals.fd(), POLLIN, 0},
                               {pads.watchFd(), POLLIN, 0},
                               {virtualPad.fd(), POLLIN, 0}}};
    long ticks = 0;
    auto padsRead = TickClock::now();
    for (;;) {
        if (!host.handleQueued()) return 0;
        // A running game reads the pads at its ticks; the waiting screens
        // wake for them only while one is plugged in.
        const auto due = core.due();
        auto wake = due;
        if (!due && pads.wanted(TickClock::now())) wake = padsRead + kPadReadPeriod;
        XFlush(display);
        if (XEventsQueued(display, QueuedAlready) > 0) continue;
        if (waitUntil(fds, wake)) {
            if (fds[kSignals].revents) return 0;
            if (fds[kConnection].revents) XEventsQueued(display, QueuedAfterReading);
            if (fds[kPadWatch].revents) pads.noticed(TickClock::now());
            if (fds[kTestPad].revents) virtualPad.readable();
            host.padsChanged();
            continue;
        }
        // The deadline came: the pads first, so what they did before the
        // tick reaches the game first.
        padsRead = TickClock::now();
        pads.read();
        host.padsChanged();
        if (!due || core.due() != due) continue;
        const TickTiming timing{*due, TickClock::now()};
        host.present(core.tick(timing.ran));
        if (hooks.afterTick) hooks.afterTick(core, timing);
        if (hooks.tickLimit > 0 && ++ticks >= hooks.tickLimit) return 0;
    }
}
