// The floor under the X11 host's costs: the least X11 client that shows a
// 94 x 72 picture at the game's zoom and puts three changed rectangles of it
// every 60 ms, as a running game's pockets do. One connection, one shared
// image (MIT-SHM), one XFlush and one ppoll to the next deadline a tick; no
// game, no pads, no events read but the close request.
//
//   miravolt-bench-bare               three rectangles every 60 ms
//   miravolt-bench-bare --idle        shows the picture once, then only waits
//   miravolt-bench-bare --fullscreen  the same covering the screen, at the
//                                     largest zoom that fits it
//
// Like the game it maps its window after drawing the first picture, prints
// nothing, and ends when the window is closed or on SIGTERM, so the benches
// measure both alike.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "platform/canvas.h"
#include "platform/changed_rects.h"
#include "platform/letterbox.h"
#include "platform/zoom.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::milliseconds(60);
// Three pocket-sized places, one a row, moving a pixel a tick.
constexpr int kRows[3] = {20, 35, 50};
constexpr int kWidth = 12;
constexpr int kHeight = 9;

// The picture at tick `t`: black, with three green blocks.
ChangedRects step(Frame& frame, long t) {
    ChangedRects changed{};
    for (int i = 0; i < 3; ++i) {
        const int x = static_cast<int>((t * (i + 1)) % (kSurfaceWidth - kWidth - 1));
        for (int y = kRows[i]; y < kRows[i] + kHeight; ++y)
            for (int dx = 0; dx <= kWidth; ++dx)
                frame[static_cast<std::size_t>(y * kSurfaceWidth + x + dx)] = dx == 0 ? 0 : 0x00FF00;
        changed.rects[static_cast<std::size_t>(changed.count++)] = {x, kRows[i], kWidth + 1, kHeight};
    }
    return changed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (argc > 2 || (argc == 2 && mode != "--idle" && mode != "--fullscreen")) {
        std::fprintf(stderr, "miravolt-bench-bare: usage: miravolt-bench-bare [--idle | --fullscreen]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "miravolt-bench-bare: no display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const int screenHeight = DisplayHeight(display, screen);
    const bool fullscreen = mode == "--fullscreen";
    const int zoom = zoomFor(screenWidth, screenHeight);
    const int width = fullscreen ? screenWidth : kSurfaceWidth * zoom;
    const int height = fullscreen ? screenHeight : kSurfaceHeight * zoom;
    const Letterbox box = letterboxFor(width, height);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), fullscreen ? 0 : (screenWidth - width) / 2,
                                        fullscreen ? 0 : (screenHeight - height) / 2, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(display, window, "miravolt-bench-bare");
    Atom close = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &close, 1);
    GC gc = XCreateGC(display, window, 0, nullptr);
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                                    ZPixmap, nullptr, &segment, static_cast<unsigned>(box.width),
                                    static_cast<unsigned>(box.height));
    segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * box.height, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = True;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);
    const Letterbox inImage{box.zoom, 0, 0, box.width, box.height};
    const PixelTarget target{reinterpret_cast<Pixel*>(image->data), image->bytes_per_line / 4, box.width, box.height};
    Frame frame{};
    long t = 0;
    step(frame, t);
    drawLetterboxed(frame, inImage, target);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    auto due = Clock::now() + kTick;
    const bool idle = mode == "--idle";
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == close) return 0;
            if (event.type == Expose && event.xexpose.count == 0)
                XShmPutImage(display, window, gc, image, 0, 0, box.left, box.top, static_cast<unsigned>(box.width),
                             static_cast<unsigned>(box.height), False);
        }
        XFlush(display);
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due - Clock::now()).count();
        const timespec timeout{static_cast<time_t>(ns > 0 ? ns / 1'000'000'000 : 0), static_cast<long>(ns > 0 ? ns % 1'000'000'000 : 0)};
        if (ppoll(&fd, 1, idle ? nullptr : &timeout, nullptr) != 0) continue;
        due += kTick;
        for (const ScreenRect& r : drawChanged(frame, inImage, target, step(frame, ++t)))
            XShmPutImage(display, window, gc, image, r.x, r.y, box.left + r.x, box.top + r.y,
                         static_cast<unsigned>(r.width), static_cast<unsigned>(r.height), False);
    }
}
