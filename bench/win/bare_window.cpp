// The floor under the Windows program's start-up: a bare Win32 window of
// Form1's size at the same zoom and with the same border and manifest, that
// draws nothing and does nothing but wait for messages until it is closed.
// bench/win_figures.py times both from start to window shown under Wine.
#include <windows.h>

#include "platform/canvas.h"
#include "platform/zoom.h"

namespace {

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"MiravoltBare";
    RegisterClassW(&wc);
    const int zoom = zoomFor(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT r{0, 0, kSurfaceWidth * zoom, kSurfaceHeight * zoom};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    const HWND window = CreateWindowExW(0, wc.lpszClassName, L"bare", style, CW_USEDEFAULT, CW_USEDEFAULT,
                                       r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}
