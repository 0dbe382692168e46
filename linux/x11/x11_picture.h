// X11Picture: the X11 host's picture in its window.
//
// Implements: the changed rectangles of a tick zoomed into an image and put
//   without waiting for the server, so a tick costs one wake-up; the image in
//   memory shared with the server by file descriptor (MIT-SHM 1.2: a memfd
//   passed over the connection, so two programs in different IPC namespaces
//   can never name each other's memory), and plain XPutImage where the
//   server offers no such sharing (an older server, a remote display). One
//   image, never waited on: each put sends pixels of the newest picture, so
//   a server that reads a put late finds the same or newer pixels there,
//   and the last put leaves the window exactly as the picture is (a server
//   a whole tick behind may mix two pictures for a moment, never longer).
//   The image holds only the part of the picture the window shows, at a
//   zoom the caller bounds (its screen's), so a window forced far larger
//   costs no more memory; the black around the picture is the window's
//   background, cleared by the server.
// Does not: open the window, read events or choose when to present.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstddef>

#include "platform/canvas.h"
#include "platform/changed_rects.h"
#include "platform/letterbox.h"

class X11Picture {
public:
    // Called by the host once its window exists, with its visual, whose
    // pixels are 32-bit 0x00RRGGBB.
    X11Picture(Display* display, Window window, Visual* visual, int depth);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    // Called by the host with the window's size now and the largest zoom its
    // screen holds: the `changed` rectangles of `frame`, or all of it (and
    // the black around it) when `whole` or when the picture's place changed.
    void put(const Frame& frame, const ChangedRects& changed, bool whole, int windowWidth, int windowHeight,
             int mostZoom);

    // For tests and benches: whether the image is in shared memory.
    bool shared() const { return shared_; }

    struct Image {
        XImage* image = nullptr;
        XShmSegmentInfo segment{};
        std::size_t bytes = 0;  // of the shared mapping
    };

private:
    void place(const Letterbox& box, int windowWidth, int windowHeight);
    Image& image();
    bool makeShared(Image& image);
    void makePlain(Image& image);
    void release(Image& image);
    void send(Image& image, const ScreenRect& r);

    Display* display_;
    Window window_;
    Visual* visual_;
    int depth_;
    GC gc_ = nullptr;
    bool shared_ = false;
    Image image_{};
    Letterbox placed_{};
    ScreenRect shown_{};  // the window's pixels the image holds
    int width_ = -1;      // the window's size when the picture was placed
    int height_ = -1;
};
