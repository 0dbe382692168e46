// X11Window: the X11 host's connection and window.
//
// Implements: the connection to the X server named by DISPLAY, failing with
//   the same line as every Linux host when none answers; a 24-bit true-colour
//   window centred on the screen at the largest whole zoom that fits half of
//   it (platform/zoom.h), black behind the picture, titled "Miravolt" (UTF-8
//   and Latin-1 names), with its icon (_NET_WM_ICON), WM_CLASS "miravolt"
//   as the desktop file expects, its own size as its smallest and largest
//   (lifted in fullscreen), its
//   process id, and the close button's WM_DELETE_WINDOW. Fullscreen through
//   the window manager's _NET_WM_STATE_FULLSCREEN where one runs
//   (_NET_SUPPORTING_WM_CHECK); with none, the window itself covers the
//   monitor it is on (RandR) and goes back to its own place and size. The
//   screen's size, followed through RandR, bounds the picture's zoom, and a
//   fullscreen window follows its monitor when the screen changes. Xlib's
//   error handlers: a broken connection prints one line and ends the program
//   with status 1 (Xlib cannot go on after it); a refused request or the
//   window's destruction by another program is reported to the host.
// Does not: draw (X11Picture does), read key events or run the loop (the
//   host does).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <string>

class X11Picture;

// What a window event means for the host.
enum class WindowEvent { Nothing, Repaint, FocusLost, Close };

class X11Window {
public:
    // Called once by the host: connects and makes the window, not yet shown,
    // fullscreen already when asked. Throws std::runtime_error with the line
    // to print when no display answers or no window can be made there.
    explicit X11Window(bool fullscreen);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    Display* display() const { return display_; }
    Window window() const { return window_; }
    int socket() const { return ConnectionNumber(display_); }
    X11Picture& picture() { return *picture_; }

    // Called by the host once the first picture is ready.
    void show();
    // Called by the host for every event that is not a key's.
    WindowEvent handle(XEvent& event);
    // Called by the host after each batch of events and presents: throws
    // std::runtime_error ("lost the display: ...") when the server refused a
    // request or another program destroyed the window.
    void throwIfLost() const;

    // Called by the host for F11, Alt+Enter and Escape.
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // The largest whole zoom the screen holds: the picture is never larger.
    int mostZoom() const { return mostZoom_; }

private:
    void setProperties();
    void sizeHints(XSizeHints& size, bool fullscreen) const;
    bool windowManagerRuns();
    void askWindowManager(bool on);
    void coverMonitor();
    void followScreen(int width, int height);

    Display* display_ = nullptr;
    Window root_ = 0;
    Window window_ = 0;
    Colormap colormap_ = 0;
    std::unique_ptr<X11Picture> picture_;
    int randrEvents_ = -1;  // RandR's first event code; -1 without RandR
    bool mapped_ = false;
    bool fullscreen_ = false;
    bool managed_ = false;  // fullscreen through the window manager
    int width_ = 0;
    int height_ = 0;
    int mostZoom_ = 1;
    // The window's own place and size, to go back to from fullscreen.
    int savedX_ = 0, savedY_ = 0, savedWidth_ = 0, savedHeight_ = 0;
};
