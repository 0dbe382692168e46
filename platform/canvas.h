// Canvas: the window's persistent 94 x 72 drawing surface in memory, its print
// cursor and the opaque sprites above it.
//
// Implements: clear, print (painting its own box in the back colour, with
//   the glyphs baked into the program), lines,
//   sprite moves, and the composed picture, sprites in the order the design
//   gives; everything clips to the surface.
// Does not: open windows, scale, or know any game rule. The window host copies
//   and zooms compose()'s pixels; the headless driver writes them to PNG.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/sprite.h"

inline constexpr int kSurfaceWidth = 94;
inline constexpr int kSurfaceHeight = 72;

using Pixel = std::uint32_t;  // 0x00RRGGBB
using Frame = std::array<Pixel, kSurfaceWidth * kSurfaceHeight>;

constexpr Pixel toPixel(Rgb c) { return (Pixel{c.r} << 16) | (Pixel{c.g} << 8) | Pixel{c.b}; }

struct PrintCursor {
    int x = 0;
    int y = 0;
    Rgb colour{};
    int points = 8;
    bool bold = false;
};

struct SpritePlace {
    int left = 0;
    int top = 0;
};

class Canvas {
public:
    explicit Canvas(const SpriteSet& sprites);

    PrintCursor cursor;  // set directly, as the game does

    void clear();
    void print(std::string_view utf8);
    void line(int x1, int y1, int x2, int y2, Rgb colour);
    void move(SpriteKind kind, int k, int left, int top);

    const Frame& surface() const { return surface_; }
    void compose(Frame& out) const;

private:
    void plot(int x, int y, Pixel p) {
        if (x >= 0 && x < kSurfaceWidth && y >= 0 && y < kSurfaceHeight) surface_[y * kSurfaceWidth + x] = p;
    }

    Frame surface_{};
    int perFamily_ = 0;
    std::vector<std::array<Pixel, kSpriteSize * kSpriteSize>> pictures_;
    std::vector<SpritePlace> places_;
    std::vector<int> drawOrder_;
};

// Called by the core after every handler: composes the picture into
// `shown`, by way of `scratch`, and says in `changed` where it differs from
// before (changed_rects.h), so a host redraws and sends only those
// rectangles. Most key presses and many ticks change nothing: then `changed`
// is empty and the answer false.
struct ChangedRects;
bool composeIfChanged(const Canvas& canvas, Frame& scratch, Frame& shown, ChangedRects& changed);

// The same for a host that finds the changed pixels itself (the page): one
// comparison, and `changed` is the whole picture when anything changed.
bool composeIfChangedWhole(const Canvas& canvas, Frame& scratch, Frame& shown, ChangedRects& changed);
