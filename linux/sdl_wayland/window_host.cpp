// The window host: Form1 in a real window on Linux (see window_host.h).
#include "linux/sdl_wayland/window_host.h"

#include "linux/sdl_wayland/display_watch.h"
#include "linux/sdl_wayland/event_wait.h"
#include "linux/sdl_wayland/game_window.h"
#include "linux/sdl_wayland/sdl_keys.h"
#include "linux/sdl_pads.h"
#include "linux/virtual_pad.h"
#include "platform/window_keys.h"

namespace {

bool needsRepaint(const SDL_WindowEvent& w) {
    return w.event == SDL_WINDOWEVENT_EXPOSED || w.event == SDL_WINDOWEVENT_SHOWN ||
           w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

// Most key presses and many ticks change nothing; a tick changes a few
// small places.
void present(GameWindow& window, const GameCore& core, const CoreAnswer& answer) {
    if (!answer.changed.empty()) window.present(core.picture(), answer.changed);
}

struct Host {
    GameWindow& window;
    GameCore& core;
    SdlPads& pads;
    VirtualPad& virtualPad;
};

// A key press the window keeps for itself (fullscreen) never reaches the game.
void keyDown(const SDL_KeyboardEvent& key, Host& h, TickClock::time_point now) {
    const int code = virtualKeyFor(key.keysym.sym);
    const int shift = shiftMaskFor(key.keysym.mod);
    const WindowKey taken = windowKeyFor(code, shift, h.window.fullscreen());
    if (taken == WindowKey::Game) {
        present(h.window, h.core, h.core.keyDown(code, shift, now));
        return;
    }
    if (key.repeat) return;
    h.window.setFullscreen(taken == WindowKey::ToggleFullscreen && !h.window.fullscreen());
}

// One event from SDL's queue; false once the program is to end.
bool handle(const SDL_Event& e, Host& h) {
    throwIfDisplayLost(e);
    const auto now = TickClock::now();
    GameWindow& window = h.window;
    GameCore& core = h.core;
    if (h.virtualPad.handle(e)) return true;
    for (const PadKeyChange& c : h.pads.handle(e))
        present(window, core, c.down ? core.keyDown(c.code, 0, now) : core.keyUp(c.code, 0, now));
    switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN: keyDown(e.key, h, now); break;
    case SDL_KEYUP:
        present(window, core, core.keyUp(virtualKeyFor(e.key.keysym.sym), shiftMaskFor(e.key.keysym.mod), now));
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            present(window, core, core.focusLost(now));
            h.pads.focusLost();
        } else if (needsRepaint(e.window)) {
            window.repaint(core.picture());
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        window.remakeTexture();
        window.repaint(core.picture());
        break;
    case SDL_RENDER_TARGETS_RESET: window.repaint(core.picture()); break;
    default: break;
    }
    return true;
}

// Every event SDL holds now; false once the program is to end.
bool handleQueued(Host& h) {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1)
        if (!handle(event, h)) return false;
    return true;
}

}  // namespace

int runMiravoltIn(GameWindow& window, const HostHooks& hooks) {
    GameCore core;
    core.load(TickClock::now());
    window.repaint(core.picture());
    window.show();
    if (hooks.shown) hooks.shown(window);
    SdlPads pads;
    VirtualPad virtualPad(pads);
    Host host{window, core, pads, virtualPad};
    const int socket = window.displaySocket();
    long ticks = 0;
    auto padsRead = TickClock::now();
    for (;;) {
        // A running game reads the pads at its ticks; the waiting screens
        // wake for them only while one is plugged in.
        const auto due = core.due();
        auto wake = due;
        if (!due && pads.attached()) wake = padsRead + kPadReadPeriod;
        SDL_Event event;
        const bool woke = waitEventUntil(event, wake, socket);
        // Whatever woke the loop, the pads are read too (it costs no
        // wake-up): so a pad plugged in is noticed at the next tick or
        // event, and what the pads did before a tick reaches the game first.
        padsRead = TickClock::now();
        pads.read();
        if (woke && !handle(event, host)) return 0;
        if (!handleQueued(host)) return 0;
        if (woke || !due || core.due() != due) continue;
        const TickTiming timing{*due, TickClock::now()};
        present(window, core, core.tick(timing.ran));
        if (hooks.afterTick) hooks.afterTick(core, timing);
        if (hooks.tickLimit > 0 && ++ticks >= hooks.tickLimit) return 0;
    }
}

int runMiravolt(bool fullscreen) {
    GameWindow window;
    if (fullscreen) window.setFullscreen(true);
    return runMiravoltIn(window, {});
}
