// ChangedRects: where one picture differs from the next, as a few rectangles
// of picture pixels, so a host redraws and sends those instead of all 94 x 72.
//
// Implements: finding the changed pixels row by row, joining runs that lie
//   close together and rows that touch into rectangles, and merging
//   rectangles wherever one bigger rectangle costs less than two (or there
//   would be more than kMaxChangedRects). Every changed pixel lies in some
//   rectangle; each rectangle's outer rows and columns hold a changed pixel.
// Does not: allocate (a fixed array, filled anew each time), compose the
//   picture (canvas.h's composeIfChanged calls this), or zoom.
#pragma once

#include <array>

#include "platform/canvas.h"

// A rectangle of picture pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// A tick moves three pockets, three balls, the status line's digits and the
// reel digits: eight rectangles hold them apart.
inline constexpr int kMaxChangedRects = 8;

// The whole picture as one rectangle.
inline constexpr PictureRect kWholePicture{0, 0, kSurfaceWidth, kSurfaceHeight};

struct ChangedRects {
    std::array<PictureRect, kMaxChangedRects> rects{};
    int count = 0;

    // The whole picture, for a host (or a first showing) that redraws it all.
    static constexpr ChangedRects wholePicture() { return {{kWholePicture}, 1}; }

    const PictureRect* begin() const { return rects.data(); }
    const PictureRect* end() const { return rects.data() + count; }
    bool empty() const { return count == 0; }
};

// Called by composeIfChanged after every handler whose picture changed: the
// rectangles that hold every pixel where `before` and `after` differ; none
// when they are equal.
ChangedRects changedRects(const Frame& before, const Frame& after);
