// The window host: Form1 in a real window on Linux (see window_host.h).
#include "app/window_host.h"

#include "app/display_watch.h"
#include "app/event_wait.h"
#include "app/game_window.h"
#include "app/sdl_keys.h"

namespace {

// Exposed, shown, restored or resized: the window's pixels may be gone, so the whole picture is
// sent again, not only changed rectangles.
bool needsRepaint(const SDL_WindowEvent& w) {
    return w.event == SDL_WINDOWEVENT_EXPOSED || w.event == SDL_WINDOWEVENT_SHOWN ||
           w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

// Most key presses and many ticks change nothing; a tick changes a few
// small places.
void present(GameWindow& window, const GameCore& core, const CoreAnswer& answer) {
    if (!answer.changed.empty()) window.present(core.picture(), answer.changed);
}

// One event from SDL's queue; false once the program is to end.
bool handle(const SDL_Event& e, GameWindow& window, GameCore& core) {
    // Runs before the switch, so every event, SDL_QUIT included, passes it first.
    throwIfDisplayLost(e);
    // Read once per event and handed to whichever core handler runs.
    const auto now = TickClock::now();
    switch (e.type) {
    case SDL_QUIT: return false;
    case SDL_KEYDOWN:
        present(window, core, core.keyDown(virtualKeyFor(e.key.keysym.sym), shiftMaskFor(e.key.keysym.mod), now));
        break;
    case SDL_KEYUP:
        present(window, core, core.keyUp(virtualKeyFor(e.key.keysym.sym), shiftMaskFor(e.key.keysym.mod), now));
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) present(window, core, core.focusLost(now));
        else if (needsRepaint(e.window)) window.repaint(core.picture());
        break;
    // The texture is remade before repainting, since the repaint draws through it.
    case SDL_RENDER_DEVICE_RESET:
        window.remakeTexture();
        window.repaint(core.picture());
        break;
    case SDL_RENDER_TARGETS_RESET: window.repaint(core.picture()); break;
    default: break;
    }
    return true;
}

}  // namespace

int runMiravoltIn(GameWindow& window, const HostHooks& hooks) {
    GameCore core;
    // The first picture is drawn while the window is still hidden, so it never appears empty.
    core.load(TickClock::now());
    window.repaint(core.picture());
    window.show();
    if (hooks.shown) hooks.shown(window);
    const int socket = window.displaySocket();
    long ticks = 0;
    for (;;) {
        SDL_Event event;
        // Only a timed-out wait runs a tick; an event goes to handle and the wait starts again.
        if (waitEventUntil(event, core.due(), socket)) {
            if (!handle(event, window, core)) return 0;
            continue;
        }
        const TickTiming timing{*core.due(), TickClock::now()};
        present(window, core, core.tick(timing.ran));
        if (hooks.afterTick) hooks.afterTick(core, timing);
        // Short-circuit: ticks is counted only when a limit is set; with a limit of 3, the loop
        // returns after the third tick.
        if (hooks.tickLimit > 0 && ++ticks >= hooks.tickLimit) return 0;
    }
}

int runMiravolt() {
    GameWindow window;
    // Empty hooks: no limit, no callbacks.
    return runMiravoltIn(window, {});
}
