/*
 * Draws the game's picture in memory. Clear, print and line paint the persistent surface through
 * plot, which drops any pixel outside 94 x 72. Move only records where each sprite slot sits.
 * Compose copies the surface and lays the sprite slots over it in the design's draw order, so a
 * later slot covers an earlier one. The two compose-if-changed functions compose into scratch and
 * copy it into shown only when it differs, reporting where.
 */
#include "platform/canvas.h"

#include <cstdlib>
#include <cstring>

#include "platform/changed_rects.h"
#include "platform/glyphs.h"
#include "platform/utf8.h"

Canvas::Canvas(const SpriteSet& sprites)
    : perFamily_(sprites.perFamily), pictures_(sprites.designs.size()), drawOrder_(sprites.drawOrder) {
    for (std::size_t i = 0; i < sprites.designs.size(); ++i) {
        // Each design's colours become pixels once here, so compose only copies them; the places
        // start at each design's own left and top.
        for (std::size_t p = 0; p < pictures_[i].size(); ++p) pictures_[i][p] = toPixel(sprites.designs[i].picture[p]);
        places_.push_back({sprites.designs[i].left, sprites.designs[i].top});
    }
}

void Canvas::clear() { surface_.fill(toPixel(Rgb{})); }

void Canvas::print(std::string_view utf8) {
    const Pixel ink = toPixel(cursor.colour);
    const Pixel back = toPixel(Rgb{});
    int x = cursor.x;
    const int y = cursor.y;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Glyph g = glyphFor(nextCodePoint(utf8, pos), cursor.points, cursor.bold);
        // The whole box is painted, so new text replaces what lay beneath.
        for (int gy = 0; gy < g.height; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                plot(x + gx, y + gy, ((g.rows[static_cast<std::size_t>(gy)] >> gx) & 1u) ? ink : back);
        x += g.width;
        // A glyph that crosses the right edge is still drawn, clipped by plot; only the glyphs
        // after it are dropped.
        if (x >= kSurfaceWidth) break;  // the rest would fall off the surface
    }
    // Each print ends like a new line: the next print starts at the left, one line height below
    // where this one began.
    cursor.x = 0;
    cursor.y = y + lineHeightFor(cursor.points);
}

void Canvas::line(int x1, int y1, int x2, int y2, Rgb colour) {
    const Pixel p = toPixel(colour);
    // Bresenham over long long, so far-off end points cannot overflow.
    long long x = x1, y = y1;
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1;
    const int sy = y1 < y2 ? 1 : -1;
    // From (0,0) to (3,1): dx 3, dy -1 and err 2, which plots (0,0), (1,0), (2,1) and (3,1).
    long long err = dx + dy;
    for (;;) {
        if (x >= 0 && x < kSurfaceWidth && y >= 0 && y < kSurfaceHeight) plot(static_cast<int>(x), static_cast<int>(y), p);
        if (x == x2 && y == y2) break;
        const long long e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
}

void Canvas::move(SpriteKind kind, int k, int left, int top) {
    // An out-of-range k changes nothing.
    if (k < 0 || k >= perFamily_) return;
    places_[static_cast<std::size_t>(spriteSlot(perFamily_, kind, k))] = {left, top};
}

void Canvas::compose(Frame& out) const {
    out = surface_;
    for (int slot : drawOrder_) {
        const auto& pic = pictures_[static_cast<std::size_t>(slot)];
        const SpritePlace at = places_[static_cast<std::size_t>(slot)];
        for (int sy = 0; sy < kSpriteSize; ++sy) {
            const long long y = static_cast<long long>(at.top) + sy;
            if (y < 0 || y >= kSurfaceHeight) continue;
            for (int sx = 0; sx < kSpriteSize; ++sx) {
                const long long x = static_cast<long long>(at.left) + sx;
                if (x < 0 || x >= kSurfaceWidth) continue;
                out[y * kSurfaceWidth + x] = pic[sy * kSpriteSize + sx];
            }
        }
    }
}

bool composeIfChangedWhole(const Canvas& canvas, Frame& scratch, Frame& shown, ChangedRects& changed) {
    canvas.compose(scratch);
    changed = {};
    // One byte comparison of the whole frame; changed stays empty when nothing differs.
    if (std::memcmp(scratch.data(), shown.data(), sizeof(Frame)) == 0) return false;
    shown = scratch;
    changed = ChangedRects::wholePicture();
    return true;
}

bool composeIfChanged(const Canvas& canvas, Frame& scratch, Frame& shown, ChangedRects& changed) {
    canvas.compose(scratch);
    // Shown keeps the old picture unless a change is found, so the next call compares against the
    // picture last reported.
    changed = changedRects(shown, scratch);
    if (changed.empty()) return false;
    shown = scratch;
    return true;
}
