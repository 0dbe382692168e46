// X11Window: the X11 host's connection and window (see x11_window.h).
#include "linux/x11/x11_window.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "game/design.h"
#include "linux/held_stderr.h"
#include "linux/no_display.h"
#include "linux/x11/x11_picture.h"
#include "platform/canvas.h"
#include "platform/letterbox.h"
#include "platform/zoom.h"

namespace {

enum AtomName {
    kProtocols, kDeleteWindow, kNetName, kUtf8, kNetIcon, kNetPid, kNetState, kNetFullscreen, kNetCheck,
    kNetSupported, kAtomCount
};
const char* kAtomNames[kAtomCount] = {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "_NET_WM_NAME", "UTF8_STRING",
                                      "_NET_WM_ICON", "_NET_WM_PID", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN",
                                      "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED"};
Atom atoms[kAtomCount] = {};

// Xlib's handlers are the process's own, so what they report is too.
Window watched = 0;
std::string lost;       // why the display is lost; empty while it is not
bool trapping = false;  // refusals expected now (a window that may be gone) are only noted
bool trapped = false;
bool closing = false;  // the window is going: its last requests may meet it gone

constexpr const char* kDestroyed = "another program destroyed the window";

int onRefused(Display* display, XErrorEvent* error) {
    if (trapping) {
        trapped = true;
        return 0;
    }
    if (closing || !lost.empty()) return 0;
    if (error->resourceid == watched && (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        lost = kDestroyed;
        return 0;
    }
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    lost = std::string("the X server refused a request: ") + text;
    return 0;
}

void writeAll(const std::string& line) {
    for (std::size_t done = 0; done < line.size();) {
        const ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Xlib cannot be used after a broken connection (not even to close the
// window), so this is the end of the program.
[[noreturn]] int onBroken(Display* display) {
    const int cause = errno;
    std::string line = std::string(program_invocation_short_name) +
                       ": lost the display: the connection to the X server " + DisplayString(display) + " broke";
    // End of file from the server leaves errno as it was: nothing to add then.
    if (cause != 0 && cause != EPIPE && cause != EAGAIN) line += std::string(" (") + std::strerror(cause) + ")";
    writeAll(line + " (the server ended, or another program killed the window)\n");
    std::_Exit(1);
}

// Requests about a window that may be gone (the window manager's, which may
// have ended): a refusal then only means "no".
template <typename Calls>
bool trap(Display* display, Calls calls) {
    XSync(display, False);
    trapping = true;
    trapped = false;
    calls();
    XSync(display, False);
    trapping = false;
    return !trapped;
}

std::vector<unsigned long> readProperty(Display* display, Window window, Atom property, Atom type) {
    Atom actual = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actual, &format, &count, &after, &data) ==
            Success &&
        actual == type && format == 32)
        values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
    if (data) XFree(data);
    return values;
}

Display* connect() {
    // Xlib prints its own line about a display it cannot reach; the game's
    // line says it all.
    HeldStderr held;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        held.drop();
        throw std::runtime_error(noDisplayFound());
    }
    return display;
}

}  // namespace

X11Window::X11Window(bool fullscreen) {
    lost.clear();
    closing = false;
    XSetErrorHandler(onRefused);
    XSetIOErrorHandler(onBroken);
    display_ = connect();
    try {
        const int screen = DefaultScreen(display_);
        root_ = RootWindow(display_, screen);
        XInternAtoms(display_, const_cast<char**>(kAtomNames), kAtomCount, False, atoms);
        XVisualInfo visual{};
        if (!XMatchVisualInfo(display_, screen, 24, TrueColor, &visual) || visual.red_mask != 0xFF0000 ||
            visual.green_mask != 0xFF00 || visual.blue_mask != 0xFF)
            throw std::runtime_error("cannot open a window: the X screen has no 24-bit true-colour visual");
        colormap_ = XCreateColormap(display_, root_, visual.visual, AllocNone);
        int eventBase = 0;
        int errorBase = 0;
        if (XRRQueryExtension(display_, &eventBase, &errorBase)) {
            randrEvents_ = eventBase;
            XRRSelectInput(display_, root_, RRScreenChangeNotifyMask);
        }
        const int screenWidth = DisplayWidth(display_, screen);
        const int screenHeight = DisplayHeight(display_, screen);
        mostZoom_ = letterboxFor(screenWidth, screenHeight).zoom;
        const int zoom = zoomFor(screenWidth, screenHeight);
        width_ = kSurfaceWidth * zoom;
        height_ = kSurfaceHeight * zoom;
        savedX_ = (screenWidth - width_) / 2;
        savedY_ = (screenHeight - height_) / 2;
        savedWidth_ = width_;
        savedHeight_ = height_;
        XSetWindowAttributes attributes{};
        attributes.background_pixel = 0;  // black around the picture, drawn by the server
        attributes.border_pixel = 0;
        attributes.colormap = colormap_;
        attributes.event_mask = KeyPressMask | KeyReleaseMask | FocusChangeMask | ExposureMask | StructureNotifyMask;
        window_ = XCreateWindow(display_, root_, savedX_, savedY_, static_cast<unsigned>(width_),
                                static_cast<unsigned>(height_), 0, visual.depth, InputOutput, visual.visual,
                                CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &attributes);
        watched = window_;
        setProperties();
        // Held keys repeat as presses alone, with no release between them.
        XkbSetDetectableAutoRepeat(display_, True, nullptr);
        picture_ = std::make_unique<X11Picture>(display_, window_, visual.visual, visual.depth);
        if (fullscreen) setFullscreen(true);
        throwIfLost();
    } catch (...) {
        picture_.reset();
        XCloseDisplay(display_);
        throw;
    }
}

X11Window::~X11Window() {
    // The last requests may meet a window already gone: that ends nothing now.
    closing = true;
    picture_.reset();
    XCloseDisplay(display_);
}

void X11Window::setProperties() {
    const std::string caption(kCaption);
    XTextProperty name{};
    char* text = const_cast<char*>(caption.c_str());
    XStringListToTextProperty(&text, 1, &name);
    XSizeHints* size = XAllocSizeHints();
    sizeHints(*size, false);
    XWMHints* hints = XAllocWMHints();
    hints->flags = InputHint | StateHint;
    hints->input = True;
    hints->initial_state = NormalState;
    XClassHint* kind = XAllocClassHint();
    // As the desktop file's StartupWMClass says.
    char className[] = "miravolt";
    kind->res_name = className;
    kind->res_class = className;
    XSetWMProperties(display_, window_, &name, &name, nullptr, 0, size, hints, kind);
    XFree(name.value);
    XFree(size);
    XFree(hints);
    XFree(kind);
    XChangeProperty(display_, window_, atoms[kNetName], atoms[kUtf8], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption.data()), static_cast<int>(caption.size()));
    XSetWMProtocols(display_, window_, &atoms[kDeleteWindow], 1);
    const long pid = getpid();
    XChangeProperty(display_, window_, atoms[kNetPid], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // The icon as the window managers read it: width, height, then ARGB
    // pixels, each in a long.
    const IconPicture icon = windowIcon();
    std::vector<long> pixels{kIconSize, kIconSize};
    for (const Rgb& c : icon) pixels.push_back(static_cast<long>(0xFF000000u | toPixel(c)));
    XChangeProperty(display_, window_, atoms[kNetIcon], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pixels.data()), static_cast<int>(pixels.size()));
}

// A window of its own size: the player does not resize it (other programs
// may, and get the letterbox). Fullscreen lifts the bound, which some window
// managers would otherwise hold it to.
void X11Window::sizeHints(XSizeHints& size, bool fullscreen) const {
    size.flags = PMinSize | PPosition | PSize | (fullscreen ? 0 : PMaxSize);
    size.x = savedX_;
    size.y = savedY_;
    size.width = savedWidth_;
    size.height = savedHeight_;
    size.min_width = fullscreen ? kSurfaceWidth : savedWidth_;
    size.min_height = fullscreen ? kSurfaceHeight : savedHeight_;
    size.max_width = savedWidth_;
    size.max_height = savedHeight_;
}

void X11Window::show() {
    XMapWindow(display_, window_);
    mapped_ = true;
    // Some window managers read the state only from a request: this one
    // reaches them after the window they were asked to map.
    if (fullscreen_ && managed_) askWindowManager(true);
}

void X11Window::throwIfLost() const {
    if (!lost.empty()) throw std::runtime_error("lost the display: " + lost);
}

WindowEvent X11Window::handle(XEvent& event) {
    switch (event.type) {
    case Expose: return event.xexpose.count == 0 ? WindowEvent::Repaint : WindowEvent::Nothing;
    case ConfigureNotify:
        if (event.xconfigure.window == window_) {
            width_ = event.xconfigure.width;
            height_ = event.xconfigure.height;
        }
        return WindowEvent::Nothing;
    case FocusOut:
        // The window manager's own grabs (a menu, Alt+Tab starting) and focus
        // moving inside the window leave the keys where they are.
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyInferior)
            return WindowEvent::Nothing;
        return WindowEvent::FocusLost;
    case ClientMessage:
        if (event.xclient.message_type == atoms[kProtocols] &&
            static_cast<Atom>(event.xclient.data.l[0]) == atoms[kDeleteWindow])
            return WindowEvent::Close;
        return WindowEvent::Nothing;
    case DestroyNotify:
        if (event.xdestroywindow.window == window_ && lost.empty() && !closing) lost = kDestroyed;
        return WindowEvent::Nothing;
    default: break;
    }
    if (randrEvents_ >= 0 && event.type == randrEvents_ + RRScreenChangeNotify) {
        XRRUpdateConfiguration(&event);
        const auto& change = reinterpret_cast<const XRRScreenChangeNotifyEvent&>(event);
        const bool turned = change.rotation & (RR_Rotate_90 | RR_Rotate_270);
        followScreen(turned ? change.height : change.width, turned ? change.width : change.height);
    }
    return WindowEvent::Nothing;
}

// A window manager that says it runs (its check window names itself) and
// that knows fullscreen.
bool X11Window::windowManagerRuns() {
    bool runs = false;
    trap(display_, [&] {
        const auto check = readProperty(display_, root_, atoms[kNetCheck], XA_WINDOW);
        if (check.size() != 1) return;
        const auto itself = readProperty(display_, static_cast<Window>(check[0]), atoms[kNetCheck], XA_WINDOW);
        if (itself.size() != 1 || itself[0] != check[0]) return;
        for (unsigned long supported : readProperty(display_, root_, atoms[kNetSupported], XA_ATOM))
            if (supported == atoms[kNetFullscreen]) runs = true;
    });
    return runs && !trapped;
}

void X11Window::askWindowManager(bool on) {
    if (!mapped_) {
        // Before the window shows, its state says it.
        if (on)
            XChangeProperty(display_, window_, atoms[kNetState], XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&atoms[kNetFullscreen]), 1);
        else
            XDeleteProperty(display_, window_, atoms[kNetState]);
        return;
    }
    XEvent ask{};
    ask.xclient.type = ClientMessage;
    ask.xclient.window = window_;
    ask.xclient.message_type = atoms[kNetState];
    ask.xclient.format = 32;
    ask.xclient.data.l[0] = on ? 1 : 0;  // add or remove
    ask.xclient.data.l[1] = static_cast<long>(atoms[kNetFullscreen]);
    ask.xclient.data.l[3] = 1;  // asked by a program
    XSendEvent(display_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ask);
}

// With no window manager the window covers its monitor itself: the one
// holding its middle, or the whole screen without RandR's monitors.
void X11Window::coverMonitor() {
    int x = 0;
    int y = 0;
    int width = DisplayWidth(display_, DefaultScreen(display_));
    int height = DisplayHeight(display_, DefaultScreen(display_));
    const int middleX = savedX_ + savedWidth_ / 2;
    const int middleY = savedY_ + savedHeight_ / 2;
    int count = 0;
    if (XRRMonitorInfo* monitors = randrEvents_ >= 0 ? XRRGetMonitors(display_, root_, True, &count) : nullptr) {
        for (int i = 0; i < count; ++i) {
            const XRRMonitorInfo& m = monitors[i];
            const bool holds = middleX >= m.x && middleX < m.x + m.width && middleY >= m.y && middleY < m.y + m.height;
            if (holds || i == 0) {
                x = m.x;
                y = m.y;
                width = m.width;
                height = m.height;
            }
            if (holds) break;
        }
        XRRFreeMonitors(monitors);
    }
    XMoveResizeWindow(display_, window_, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XRaiseWindow(display_, window_);
}

void X11Window::setFullscreen(bool on) {
    if (on == fullscreen_) return;
    if (on) {
        managed_ = windowManagerRuns();
        if (!managed_ && mapped_) {
            // Its own place and size now, to go back to exactly.
            Window child = 0;
            XTranslateCoordinates(display_, window_, root_, 0, 0, &savedX_, &savedY_, &child);
            savedWidth_ = width_;
            savedHeight_ = height_;
        }
    }
    fullscreen_ = on;
    if (managed_) {
        XSizeHints size{};
        sizeHints(size, on);
        XSetWMNormalHints(display_, window_, &size);
        askWindowManager(on);
    }
    else if (on) coverMonitor();
    else XMoveResizeWindow(display_, window_, savedX_, savedY_, static_cast<unsigned>(savedWidth_),
                           static_cast<unsigned>(savedHeight_));
}

void X11Window::followScreen(int width, int height) {
    mostZoom_ = letterboxFor(width, height).zoom;
    if (!fullscreen_) return;
    if (!managed_) {
        coverMonitor();
        return;
    }
    // Window managers that lay out a fullscreen window only when it goes
    // fullscreen do it again for the screen as it is now.
    askWindowManager(false);
    askWindowManager(true);
}
