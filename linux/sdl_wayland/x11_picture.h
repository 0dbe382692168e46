// X11Picture: the Linux window's picture on X11, put straight into SDL's
// window through the X server's shared memory (MIT-SHM).
//
// Implements: a tick's changed rectangles zoomed into a shared image and
//   put with XShmPutImage, without waiting for the server, so a tick costs
//   one wake-up; a second image for a present that comes while the server
//   still reads the first (the server's completion event says when it is
//   done, so an image is never drawn in while it is read: no tearing); the
//   black around the picture drawn by the server from the window's
//   background, so the images hold only the part of the picture the window
//   shows (shown_zoom.h bounds it). Without MIT-SHM (a remote display, or a
//   server without the extension) the same through plain XPutImage from
//   one image in the program's memory.
// Does not: open the window, read its events (SDL does) or pick the window's
//   size.
#pragma once

#include <SDL2/SDL_video.h>

#include <array>
#include <memory>

#include "platform/canvas.h"
#include "platform/changed_rects.h"
#include "platform/letterbox.h"

class X11Picture {
public:
    // Called by GameWindow once its window is open: nullptr when the window
    // is not on X11, or its pixels are not 32-bit 0x00RRGGBB (SDL's own
    // paths then present).
    static std::unique_ptr<X11Picture> open(SDL_Window* window);
    ~X11Picture();
    X11Picture(const X11Picture&) = delete;
    X11Picture& operator=(const X11Picture&) = delete;

    // Called by GameWindow with the window's size now: the `changed`
    // rectangles of `frame`, or all of it and the black around it when
    // `whole` or when the window's size changed since.
    void put(const Frame& frame, const ChangedRects& changed, bool whole, int windowWidth, int windowHeight);

    // For benches: whether the images are in shared memory.
    bool shared() const { return shared_; }

    struct Image;

private:
    X11Picture() = default;
    void place(const Letterbox& box, int windowWidth, int windowHeight);
    Image& freeImage();
    void countCompletions();
    void waitForServer();
    void send(Image& image, const ScreenRect& r);
    bool makeShared(Image& image);
    void makePlain(Image& image);
    void release(Image& image);

    struct Connection;
    std::unique_ptr<Connection> x_;
    bool shared_ = false;
    std::array<std::unique_ptr<Image>, 2> images_;
    Letterbox placed_{};
    ScreenRect shown_{};  // the window's pixels the images hold
    int width_ = -1;      // the window's size when the picture was placed
    int height_ = -1;
};
