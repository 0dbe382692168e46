// The Windows host: Form1 in a real Win32 window (see window_host.h).
#include "win/window_host.h"

#include <windows.h>

#include "game/design.h"
#include "game/form1.h"
#include "platform/canvas_form.h"
#include "platform/changed_rects.h"
#include "win/game_window.h"
#include "win/held_keys.h"
#include "win/tick_loop.h"

namespace {

struct Host {
    CanvasForm form{form1Sprites()};
    GameState state;
    Frame shown{};
    Frame next{};
    ChangedRects changed{};
    HeldKeys held;
    GameWindow* window = nullptr;

    // After every handler: most key presses and many ticks change nothing,
    // and a tick changes a few small places.
    void update() {
        if (composeIfChanged(form.canvas, next, shown, changed)) window->present(shown, changed);
    }
};

int shiftMask() {
    return (GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
           (GetKeyState(VK_MENU) < 0 ? 4 : 0);
}

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<Host*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!host) return DefWindowProcW(hwnd, message, wParam, lParam);
    const int key = static_cast<int>(wParam);
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        host->held.press(key);
        Form_KeyDown(host->state, host->form, key, shiftMask());
        host->update();
        // Alt+F4 and the other system keys still do what they do.
        return message == WM_SYSKEYDOWN ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        host->held.release(key);
        Form_KeyUp(host->state, host->form, key, shiftMask());
        host->update();
        return message == WM_SYSKEYUP ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
    case WM_KILLFOCUS:
        // Released elsewhere, these keys would never come back up here.
        for (const int code : host->held.releaseAll()) Form_KeyUp(host->state, host->form, code, 0);
        host->update();
        return 0;
    case WM_PAINT: host->window->paint(); return 0;
    case WM_ERASEBKGND: return 1;  // the picture covers every pixel
    case WM_SIZE: host->window->resized(host->shown); return 0;
    case WM_DPICHANGED:
        host->window->dpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETMINMAXINFO:
        // A window forced smaller than Windows' smallest captioned window
        // (a tiling tool, a script) really is that small: the picture's
        // middle shows, as on the other hosts.
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{1, 1};
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int runMiravolt() {
    GameWindow window(procedure);
    Host host;
    host.window = &window;
    Form_Load(host.state, host.form);
    host.form.canvas.compose(host.shown);
    SetWindowLongPtrW(window.handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&host));
    window.show(host.shown);
    return runTickLoop({.timerRunning = [&] { return host.form.interval != 0; },
                        .tick = [&](const TickTiming&) {
                            Timer1_Timer(host.state, host.form);
                            host.update();
                        }});
}
