// SurfacePicture: the game's picture in the Wayland window, in shared-memory
//   buffers at the screen's own pixels.
//
// Implements: the window's surface holds one black pixel that the compositor
//   stretches over the whole window (wp_viewporter): the bars. Above it a
//   child surface holds the picture, letterboxed at the largest whole zoom
//   of the screen's (device) pixels, in buffers exactly as large as the
//   device pixels they cover (scaled_place.h): at a fractional scale the
//   viewport sets their size in window pixels, at a whole one
//   wl_surface.set_buffer_scale, so the compositor never stretches the
//   picture. A tick draws its changed rectangles into a buffer the
//   compositor has let go (wl_buffer.release), attaches it and damages only
//   those rectangles; a buffer's other pixels are brought up to date from
//   the rectangles it missed. At most three buffers; a present waits only
//   when the compositor holds all three, reading only their releases (a
//   queue of their own). Nothing waits for the compositor's frames, so a
//   hidden window keeps the game's clock.
// Does not: make the window, read events, or decide when to present.
#pragma once

#include <wayland-client.h>

#include <memory>
#include <vector>

#include "linux/wayland/scaled_place.h"
#include "linux/wayland/wayland_globals.h"
#include "platform/canvas.h"
#include "platform/changed_rects.h"

struct wp_viewport;

class SurfacePicture {
public:
    // Called once by the host with the window's surface.
    SurfacePicture(WaylandGlobals& globals, wl_surface* window);
    ~SurfacePicture();
    SurfacePicture(const SurfacePicture&) = delete;
    SurfacePicture& operator=(const SurfacePicture&) = delete;

    // Called by the host: the `changed` rectangles of `frame`, or all of it
    // and the window's surface committed with it when `whole` (the window's
    // size, scale or state changed; the first picture maps the window).
    // Throws std::runtime_error "lost the display: ..." when the compositor
    // went away.
    void put(const Frame& frame, const ChangedRects& changed, bool whole, int width, int height, int scale,
             bool fractional);

    struct Buffer;

private:
    void place(const ScaledPlace& place, int width, int height, int scale, bool fractional);
    Buffer& freeBuffer();

    WaylandGlobals& g_;
    wl_surface* window_;
    wl_event_queue* queue_ = nullptr;  // the buffers' releases
    wl_shm* shm_ = nullptr;            // wrapped, so its buffers' events go to queue_
    wp_viewport* stretch_ = nullptr;   // the black pixel over the whole window
    wl_surface* picture_ = nullptr;
    wl_subsurface* child_ = nullptr;
    wp_viewport* pictureSize_ = nullptr;
    std::unique_ptr<Buffer> black_;
    std::vector<std::unique_ptr<Buffer>> buffers_;
    ScaledPlace placed_{};
    int width_ = -1;  // the window's size and scale when the picture was placed
    int height_ = -1;
    int scale_ = -1;
};
