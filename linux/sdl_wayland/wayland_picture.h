// WaylandPicture: the Linux window's picture on a native Wayland compositor,
// in shared-memory buffers on SDL's own surface, without OpenGL.
//
// Implements: two child surfaces of SDL's window surface: below, the black,
//   one black pixel that the compositor stretches over the whole window
//   (wp_viewporter); above it, at the picture's place, buffers holding only
//   the part of the zoomed picture that the window shows (shown_zoom.h
//   bounds it). A tick draws its changed rectangles into a buffer the
//   compositor has let go (wl_buffer.release), attaches it and damages only
//   those rectangles; a buffer's other pixels are brought up to date from
//   the rectangles it missed. At most three buffers; a present waits only
//   when the compositor holds all three. Nothing waits for the compositor's
//   frames, so a hidden window keeps the game's clock. The picture is in
//   place before the window maps: the window's surface gets its pixel only
//   once SDL has shown it, and the children show with it.
// Does not: open the window, read its events (SDL does), or present where
//   the compositor lacks child surfaces or viewports (open says so, and
//   SDL's renderer presents there).
#pragma once

#include <SDL2/SDL_video.h>

#include <memory>
#include <vector>

#include "platform/canvas.h"
#include "platform/changed_rects.h"
#include "platform/letterbox.h"

class WaylandPicture {
public:
    // Called by GameWindow once its window is open: nullptr when the
    // window is not on Wayland or the compositor lacks what this needs.
    static std::unique_ptr<WaylandPicture> open(SDL_Window* window);
    ~WaylandPicture();
    WaylandPicture(const WaylandPicture&) = delete;
    WaylandPicture& operator=(const WaylandPicture&) = delete;

    // Called by GameWindow right after SDL shows the window: maps it with
    // the picture already in place.
    void shown();
    // Called by GameWindow with the window's size now: the `changed`
    // rectangles of `frame`, or all of it when `whole` or when the window's
    // size changed since. Throws LostDisplay when the compositor went away.
    void put(const Frame& frame, const ChangedRects& changed, bool whole, int windowWidth, int windowHeight);

    struct Objects;
    struct Buffer;

private:
    WaylandPicture();
    void place(const Letterbox& box, int windowWidth, int windowHeight);
    Buffer& freeBuffer();
    void flush();

    std::unique_ptr<Objects> w_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    Letterbox placed_{};
    ScreenRect shown_{};  // the window's pixels the buffers hold
    int width_ = -1;      // the window's size when the picture was placed
    int height_ = -1;
};
