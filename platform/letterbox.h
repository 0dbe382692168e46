// Letterbox: the picture in a window of any size, crisp and centred.
//
// Implements: the largest whole zoom at which 94 x 72 fits the window (never
//   below 1, so a window too small for it shows its middle), the picture's
//   place centred in the window, and drawing it there pixel by pixel into
//   32-bit 0x00RRGGBB memory such as the window's surface, cut at its edges:
//   all of it, or only the rectangles of it that changed.
// Does not: touch the black around the picture (the window host clears the whole
//   window when the picture's place changes) or choose the window's own size
//   (zoomFor does). Shared by the desktop hosts; plain C++.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/canvas.h"
#include "platform/changed_rects.h"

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

// Called by a window host that bounds its picture's memory: the same, with
// the zoom held at `mostZoom` at most (the largest that fits its screen), so a
// window forced far larger than the screen shows the picture no larger.
constexpr Letterbox letterboxAtMost(int windowWidth, int windowHeight, int mostZoom) {
    Letterbox box = letterboxFor(windowWidth, windowHeight);
    if (box.zoom <= mostZoom) return box;
    box.zoom = std::max(mostZoom, 1);
    box.width = kSurfaceWidth * box.zoom;
    box.height = kSurfaceHeight * box.zoom;
    box.left = (windowWidth - box.width) / 2;
    box.top = (windowHeight - box.height) / 2;
    return box;
}

// Memory to draw in: `width` x `height` pixels, rows `pitch` pixels apart.
struct PixelTarget {
    Pixel* pixels;
    int pitch;
    int width;
    int height;
};

// Screen pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Called by the window hosts for the screen pixels that picture pixels
// `part` cover at the letterbox's place, cut at the edges of a target
// `targetWidth` x `targetHeight`: what they draw and send for that part.
constexpr ScreenRect onScreen(const Letterbox& box, const PictureRect& part, int targetWidth, int targetHeight) {
    const int x0 = std::max(box.left + part.x * box.zoom, 0);
    const int y0 = std::max(box.top + part.y * box.zoom, 0);
    const int x1 = std::min(box.left + (part.x + part.width) * box.zoom, targetWidth);
    const int y1 = std::min(box.top + (part.y + part.height) * box.zoom, targetHeight);
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Called by the window hosts for the pixels that changed (a rectangle of
// composeIfChanged's answer), or for the whole picture: each canvas pixel of
// `part` becomes a zoom x zoom block at the letterbox's place. Each picture
// row is widened once, block by block, and copied down for the rest of its
// block.
inline void drawLetterboxed(const Frame& frame, const Letterbox& box, const PixelTarget& to,
                            const PictureRect& part = kWholePicture) {
    const ScreenRect drawn = onScreen(box, part, to.width, to.height);
    if (drawn.empty()) return;
    const int x0 = drawn.x;
    const int x1 = drawn.x + drawn.width;
    const auto bytes = static_cast<std::size_t>(drawn.width) * sizeof(Pixel);
    const Pixel* widened = nullptr;  // the screen row drawn last, for the rows below it in its block
    for (int y = drawn.y; y < drawn.y + drawn.height; ++y) {
        Pixel* row = to.pixels + static_cast<std::ptrdiff_t>(y) * to.pitch;
        const int canvasY = (y - box.top) / box.zoom;
        if (widened && (y - box.top) % box.zoom != 0) {
            std::memcpy(row + x0, widened, bytes);
            continue;
        }
        const Pixel* source = frame.data() + canvasY * kSurfaceWidth;
        for (int x = x0; x < x1;) {
            const int canvasX = (x - box.left) / box.zoom;
            const int blockEnd = std::min(box.left + (canvasX + 1) * box.zoom, x1);
            std::fill(row + x, row + blockEnd, source[canvasX]);
            x = blockEnd;
        }
        widened = row + x0;
    }
}

// The screen rectangles drawChanged drew, for the host to send.
struct DrawnRects {
    std::array<ScreenRect, kMaxChangedRects> rects{};
    int count = 0;

    const ScreenRect* begin() const { return rects.data(); }
    const ScreenRect* end() const { return rects.data() + count; }
};

// Called by the window hosts when the picture changed but not its place:
// draws the `changed` rectangles and says which screen pixels now hold them
// (none for a part that lies wholly outside the target).
inline DrawnRects drawChanged(const Frame& frame, const Letterbox& box, const PixelTarget& to,
                              const ChangedRects& changed) {
    DrawnRects drawn;
    for (const PictureRect& part : changed) {
        const ScreenRect r = onScreen(box, part, to.width, to.height);
        if (r.empty()) continue;
        drawLetterboxed(frame, box, to, part);
        drawn.rects[static_cast<std::size_t>(drawn.count++)] = r;
    }
    return drawn;
}
