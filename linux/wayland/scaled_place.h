// ScaledPlace: where the picture goes on a Wayland surface that the
// compositor shows at a scale, so that it lands on whole screen pixels.
//
// Implements: the window's size in the screen's own (device) pixels, the
//   picture letterboxed there at the largest whole zoom of device pixels
//   (linux/wayland/shown_zoom.h's bound), and the window's part that the picture's
//   buffer covers: a rectangle of window (logical) pixels whose corners fall
//   on whole device pixels, so the buffer is exactly its device pixels and
//   the compositor copies it pixel for pixel. Scales are in 120ths, as
//   fractional scaling gives them (180 is 150 %). The buffer never reaches
//   past the window: where the picture fills the window to within a step
//   (two window pixels at 150 %), a screen pixel at its edge may be cut.
// Does not: talk to the compositor or draw. Plain C++.
#pragma once

#include <algorithm>
#include <numeric>

#include "linux/wayland/shown_zoom.h"

// 100 %, in the 120ths that scales are given in.
inline constexpr int kWholeScale = 120;

// The device pixels of `logical` window pixels at `scale`, rounded half up.
constexpr int devicePixels(int logical, int scale) { return (logical * scale + kWholeScale / 2) / kWholeScale; }

struct ScaledPlace {
    Letterbox box;       // the picture in device pixels of the whole window
    ScreenRect logical;  // the picture buffer's part of the window, in window pixels
    ScreenRect device;   // the same in device pixels: the buffer's size and the picture's origin in it
};

namespace scaled_place_detail {
// The smallest step of window pixels that is a whole number of device pixels.
constexpr int step(int scale) { return kWholeScale / std::gcd(scale, kWholeScale); }
// Device pixel `d` as a window pixel, down or up to a whole step.
constexpr int logicalDown(int d, int scale) { return d * kWholeScale / scale / step(scale) * step(scale); }
constexpr int logicalUp(int d, int scale) {
    const int s = step(scale);
    const int l = (d * kWholeScale + scale - 1) / scale;
    return (l + s - 1) / s * s;
}
// The window's last whole step: the buffer never reaches past the window.
constexpr int logicalEnd(int logical, int scale) { return logical / step(scale) * step(scale); }
}  // namespace scaled_place_detail

// Called by the Wayland picture whenever the window's size or scale
// changes: the window's size in its own pixels, and its scale.
inline ScaledPlace scaledPlace(int logicalWidth, int logicalHeight, int scale) {
    using namespace scaled_place_detail;
    const int dw = devicePixels(logicalWidth, scale);
    const int dh = devicePixels(logicalHeight, scale);
    ScaledPlace p;
    p.box = shownLetterbox(dw, dh);
    const ScreenRect part = shownPart(p.box, dw, dh);
    if (part.empty()) return p;
    const int x0 = logicalDown(part.x, scale);
    const int y0 = logicalDown(part.y, scale);
    const int x1 = std::min(logicalUp(part.x + part.width, scale), logicalEnd(logicalWidth, scale));
    const int y1 = std::min(logicalUp(part.y + part.height, scale), logicalEnd(logicalHeight, scale));
    if (x1 <= x0 || y1 <= y0) return p;
    p.logical = {x0, y0, x1 - x0, y1 - y0};
    p.device = {x0 * scale / kWholeScale, y0 * scale / kWholeScale, (x1 - x0) * scale / kWholeScale,
                (y1 - y0) * scale / kWholeScale};
    return p;
}
