// Letterbox: the picture in a window of any size, crisp and centred.
//
// Implements: the largest whole zoom at which 94 x 72 fits the window (never
//   below 1, so a window too small for it shows its middle), the picture's
//   place centred in the window, and drawing it there pixel by pixel into
//   32-bit 0x00RRGGBB memory such as the window's surface, cut at its edges.
// Does not: touch the black around the picture (the window host clears the whole
//   window when the picture's place changes) or choose the window's own size
//   (zoomFor does). Shared by the desktop hosts; plain C++.
#pragma once

#include <algorithm>
#include <cstring>

#include "platform/canvas.h"

struct Letterbox {
    int zoom = 1;
    int left = 0;  // the picture's top-left corner in the window, negative when it is cut
    int top = 0;
    int width = kSurfaceWidth;  // the picture's size on the screen, zoom x 94 by zoom x 72
    int height = kSurfaceHeight;

    friend bool operator==(const Letterbox&, const Letterbox&) = default;
};

// Called by the window host every time it presents, with the window's size in
// pixels now: a tiling window manager or another program may have changed it.
constexpr Letterbox letterboxFor(int windowWidth, int windowHeight) {
    const int zoom = std::max(1, std::min(windowWidth / kSurfaceWidth, windowHeight / kSurfaceHeight));
    const int width = kSurfaceWidth * zoom;
    const int height = kSurfaceHeight * zoom;
    return {zoom, (windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
}

// Memory to draw in: `width` x `height` pixels, rows `pitch` pixels apart.
struct PixelTarget {
    Pixel* pixels;
    int pitch;
    int width;
    int height;
};

// Called by the window host for every present on the window's surface: each
// canvas pixel becomes a zoom x zoom block at the letterbox's place. Each
// picture row is widened once and copied down for the rest of its block.
inline void drawLetterboxed(const Frame& frame, const Letterbox& box, const PixelTarget& to) {
    const int x0 = std::max(box.left, 0);
    const int x1 = std::min(box.left + box.width, to.width);
    const int y0 = std::max(box.top, 0);
    const int y1 = std::min(box.top + box.height, to.height);
    if (x0 >= x1 || y0 >= y1) return;
    const auto bytes = static_cast<std::size_t>(x1 - x0) * sizeof(Pixel);
    const Pixel* widened = nullptr;  // the screen row drawn last, for the rows below it in its block
    for (int y = y0; y < y1; ++y) {
        Pixel* row = to.pixels + static_cast<std::ptrdiff_t>(y) * to.pitch;
        const int canvasY = (y - box.top) / box.zoom;
        if (widened && (y - box.top) % box.zoom != 0) {
            std::memcpy(row + x0, widened, bytes);
            continue;
        }
        const Pixel* source = frame.data() + canvasY * kSurfaceWidth;
        for (int x = x0; x < x1; ++x) row[x] = source[(x - box.left) / box.zoom];
        widened = row + x0;
    }
}
