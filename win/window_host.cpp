// The Windows host: Form1 in a real Win32 window (see window_host.h).
#include "win/window_host.h"

#include <windows.h>

#include "platform/replay_file.h"
#include "platform/window_keys.h"
#include "win/show_text.h"
#include "win/game_window.h"
#include "win/message_wait.h"
#include "win/modal_timer.h"
#include "win/xinput_pads.h"

namespace {

// What the window's procedure reaches through GWLP_USERDATA.
struct Host {
    GameCore core;
    GameWindow* window = nullptr;
    const HostHooks<GameWindow>* hooks = nullptr;
    long ticks = 0;
    ModalLoops modal;

    // Most key presses and many ticks change nothing; a tick changes a few
    // small places.
    void present(const CoreAnswer& answer) {
        if (!answer.changed.empty()) window->present(core.picture(), answer.changed);
    }

    // Game pads: read at each tick, and while one is connected every
    // kPadReadPeriod on the waiting screens.
    XInputPads pads{systemPadReader()};
    TickClock::time_point padsRead{};

    void padKeys(const std::vector<PadKeyChange>& changes) { present(core.keyChanges(changes, TickClock::now())); }
    void readPads() {
        padsRead = TickClock::now();
        if (pads.attached()) padKeys(pads.read());
    }

    // F11, Alt+Enter and Escape in fullscreen: the window's, never the
    // game's (platform/window_keys.h). True when the press was taken.
    bool windowKey(int key, int shift, LPARAM lParam) {
        const WindowKey taken = windowKeyFor(key, shift, window->fullscreen());
        if (taken == WindowKey::Game) return false;
        const bool repeat = (lParam & (1L << 30)) != 0;
        if (!repeat) window->setFullscreen(taken == WindowKey::ToggleFullscreen && !window->fullscreen());
        return true;
    }

    // Runs and presents the tick that is due by now, if there is one. What
    // the pads did before it reaches the game first.
    bool tickIfDue() {
        const auto due = core.due();
        if (!due || TickClock::now() < *due) return false;
        readPads();
        if (core.due() != due) return true;  // a pad restarted the game: look again
        const TickTiming timing{*due, TickClock::now()};
        present(core.tick(timing.ran));
        if (hooks->afterTick) hooks->afterTick(core, timing);
        if (hooks->tickLimit > 0 && ++ticks >= hooks->tickLimit) PostQuitMessage(0);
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
        if (host->windowKey(key, shiftMask(), lParam)) return 0;
        host->present(host->core.keyDown(key, shiftMask(), TickClock::now()));
        // Alt+F4 and the other system keys still do what they do.
        return message == WM_SYSKEYDOWN ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        host->present(host->core.keyUp(key, shiftMask(), TickClock::now()));
        return message == WM_SYSKEYUP ? DefWindowProcW(hwnd, message, wParam, lParam) : 0;
    case WM_KILLFOCUS:
        host->present(host->core.focusLost(TickClock::now()));
        host->pads.focusLost();
        return 0;
    // Alt+Enter was taken as a key: no menu beep for its character.
    case WM_SYSCHAR:
        if (wParam == VK_RETURN) return 0;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    // A device came or went: the only time empty XInput slots are looked at.
    case WM_DEVICECHANGE: host->padKeys(host->pads.devicesChanged()); return TRUE;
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

int runMiravolt(const HostHooks<GameWindow>& hooks, const CommandLine& line) {
    ReplayFile record(line.record);
    // The host outlives the window: Windows still sends it messages (the
    // focus going) while the window is destroyed.
    Host host;
    GameWindow window(procedure);
    host.window = &window;
    host.hooks = &hooks;
    host.modal.window = window.handle();
    host.core.finished = [&record](std::string_view token) {
        if (const std::string why = record.append(token); !why.empty()) showText(why, TextKind::Error);
    };
    host.core.load(TickClock::now());
    if (line.replay) host.core.play(*line.replay, TickClock::now());
    SetWindowLongPtrW(window.handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&host));
    if (line.fullscreen) window.setFullscreen(true);
    host.padKeys(host.pads.devicesChanged());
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
        const auto due = host.core.due();
        if (!due && host.pads.attached()) {
            const auto read = host.padsRead + kPadReadPeriod;
            if (TickClock::now() >= read) {
                host.readPads();
                continue;
            }
            timer.waitUntil(read);
            continue;
        }
        timer.waitUntil(due);
    }
}
