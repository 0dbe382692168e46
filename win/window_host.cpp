// The Windows host: Form1 in a real Win32 window (see window_host.h).
#include "win/window_host.h"

#include <windows.h>

#include "win/game_window.h"
#include "win/message_wait.h"
#include "win/modal_timer.h"

namespace {

// What the window's procedure reaches through GWLP_USERDATA.
struct Host {
    GameCore core;
    GameWindow* window = nullptr;
    const HostHooks* hooks = nullptr;
    ModalLoops modal;

    // Most key presses and many ticks change nothing; a tick changes a few
    // small places.
    void present(const CoreAnswer& answer) {
        if (!answer.changed.empty()) window->present(core.picture(), answer.changed);
    }

    // Runs and presents the tick that is due by now, if there is one.
    bool tickIfDue() {
        const auto due = core.due();
        if (!due || TickClock::now() < *due) return false;
        const TickTiming timing{*due, TickClock::now()};
        present(core.tick(timing.ran));
        if (hooks->afterTick) hooks->afterTick(core, timing);
        return true;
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
        host->present(host->core.keyDown(key, shiftMask(), TickClock::now()));
        // Alt+F4 and the other system keys still do what they do.
        return message == WM_SYSKEYDOWN ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        host->present(host->core.keyUp(key, shiftMask(), TickClock::now()));
        return message == WM_SYSKEYUP ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
    case WM_KILLFOCUS: host->present(host->core.focusLost(TickClock::now())); return 0;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
        // The menu or the moving takes the keys now, with the focus still
        // here: a key held down would be let go to it, never to the game.
        host->present(host->core.focusLost(TickClock::now()));
        modalLoopEntered(host->modal, host->core.due());
        return 0;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE: modalLoopLeft(host->modal); return 0;
    case WM_TIMER:
        if (wParam != kModalTimerId) return DefWindowProcW(hwnd, message, wParam, lParam);
        while (host->tickIfDue()) {
        }
        followDeadline(host->modal, host->core.due());
        return 0;
    case WM_PAINT: host->window->paint(); return 0;
    case WM_ERASEBKGND: return 1;  // the picture covers every pixel
    case WM_SIZE: host->window->resized(host->core.picture()); return 0;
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

int runMiravolt(const HostHooks& hooks) {
    // The host outlives the window: Windows still sends it messages (the
    // focus going) while the window is destroyed.
    Host host;
    GameWindow window(procedure);
    host.window = &window;
    host.hooks = &hooks;
    host.modal.window = window.handle();
    host.core.load(TickClock::now());
    SetWindowLongPtrW(window.handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&host));
    window.show(host.core.picture());
    if (hooks.shown) hooks.shown(window);
    TickTimer timer;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (host.tickIfDue()) continue;
        timer.waitUntil(host.core.due());
    }
}
