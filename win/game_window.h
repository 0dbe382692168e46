// GameWindow: Form1's window on Windows, through plain Win32 and GDI.
//
// Implements: the centred window with caption "Miravolt" and the program's
//   icon resource, a fixed border with neither minimise nor maximise box,
//   its client area 94 x 72 times the largest whole zoom that fits half its
//   monitor (platform/zoom.h) counted in physical pixels, since the
//   manifest makes the program per-monitor DPI aware and Windows never
//   stretches it; the same again on the new monitor after WM_DPICHANGED;
//   and the picture at the largest whole zoom that fits the client area
//   now, centred on black (platform/letterbox.h), drawn in a DIB section of
//   the client's size and copied to the screen with BitBlt: after a
//   handler only the rectangles that changed (platform/changed_rects.h);
//   fullscreen as a borderless window over its monitor.
// Does not: run the game, read messages or decide when to present (the
//   window host does). Windows only.
#pragma once

#include <windows.h>

#include <stdexcept>

#include "platform/canvas.h"
#include "platform/changed_rects.h"
#include "platform/letterbox.h"

// Thrown when the window cannot be made.
struct NoWindow : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class GameWindow {
public:
    // Called once by the window host before the core's start-up: makes the window,
    // hidden, whose messages go to `procedure` (which passes them to
    // DefWindowProc until the host has put itself in GWLP_USERDATA).
    // Throws NoWindow.
    explicit GameWindow(WNDPROC procedure);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    HWND handle() const { return window_; }
    int zoom() const { return zoom_; }

    // Called by the host once the start-up has drawn: the first picture, then
    // the window on the screen.
    void show(const Frame& frame);
    // Called by the host when the composed picture changed: draws the
    // changed rectangles and puts their pixels on the screen at once.
    void present(const Frame& frame, const ChangedRects& changed);
    // Called by the host for WM_PAINT (uncovered, shown): the last picture
    // and the black around it.
    void paint();
    // Called by the host for WM_SIZE: the client area has a new size, made
    // by the window itself or forced on it (snapping, a tiling tool).
    void resized(const Frame& frame);
    // Called by the host for WM_DPICHANGED: the window moved to a monitor
    // of another scale. `suggested` is where Windows would put it.
    void dpiChanged(UINT dpi, const RECT& suggested);
    // Called by the host for F11, Alt+Enter and Escape, and for
    // --fullscreen before show(): a borderless window over the whole
    // monitor the window is on (no change of display mode), the picture
    // letterboxed on black; back in a window, its own size, place and
    // border again.
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

private:
    void fit(HMONITOR monitor, UINT dpi, POINT centre);
    void draw(const Frame& frame);
    void makeBitmap(int width, int height);
    void freeBitmap();

    HWND window_ = nullptr;
    int zoom_ = 1;
    // The client area's pixels, 0x00RRGGBB top-down, as GDI's 32-bit DIBs are.
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    Pixel* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Letterbox placed_{};
    bool fullscreen_ = false;
    WINDOWPLACEMENT windowed_{};  // the window's own size and place, while fullscreen
};
