// The window host: Form1 in a real window (see window_host.h).
#include "app/window_host.h"

#include "app/display_watch.h"
#include "app/game_window.h"
#include "app/screen.h"
#include "app/sdl_keys.h"
#include "app/tick_loop.h"
#include "game/design.h"
#include "game/form1.h"
#include "platform/canvas_form.h"

namespace {

bool needsRepaint(const SDL_WindowEvent& w) {
    return w.event == SDL_WINDOWEVENT_EXPOSED || w.event == SDL_WINDOWEVENT_SHOWN ||
           w.event == SDL_WINDOWEVENT_RESTORED || w.event == SDL_WINDOWEVENT_SIZE_CHANGED;
}

}  // namespace

int runMiravolt() {
    GameWindow window;
    CanvasForm form(form1Sprites());
    GameState state;
    Screen screen{window, form.canvas};

    Form_Load(state, form);
    screen.repaint();
    window.show();

    runTickLoop({.timerRunning = [&] { return form.interval != 0; },
                 .tick =
                     [&](const TickTiming&) {
                         Timer1_Timer(state, form);
                         screen.update();
                     },
                 .event = [&](const SDL_Event& e) {
                     throwIfDisplayLost(e);
                     switch (e.type) {
                     case SDL_QUIT: return false;
                     case SDL_KEYDOWN:
                         Form_KeyDown(state, form, virtualKeyFor(e.key.keysym.sym), shiftMaskFor(e.key.keysym.mod));
                         screen.update();
                         break;
                     case SDL_KEYUP:
                         Form_KeyUp(state, form, virtualKeyFor(e.key.keysym.sym), shiftMaskFor(e.key.keysym.mod));
                         screen.update();
                         break;
                     case SDL_WINDOWEVENT:
                         if (needsRepaint(e.window)) screen.repaint();
                         break;
                     case SDL_RENDER_DEVICE_RESET:
                         window.remakeTexture();
                         screen.repaint();
                         break;
                     case SDL_RENDER_TARGETS_RESET: screen.repaint(); break;
                     default: break;
                     }
                     return true;
                 },
                 .displaySocket = window.displaySocket()});
    return 0;
}
