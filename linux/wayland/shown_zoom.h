// The Linux window's largest zoom: what bounds the memory of its picture.
//
// Implements: the letterbox of a window of any size with the zoom held at
//   kMostShownZoom, the largest whole zoom whose picture (1410 x 1080) fits a
//   1920 x 1080 screen. The window keeps one or two buffers of the zoomed
//   picture (6 MB each at this zoom), never of the window: so a window that
//   another program makes 32767 pixels square shows the picture at this zoom
//   centred on black, at the memory of a full-screen window, instead of
//   asking for gigabytes. A whole-zoom picture scaled up in the server
//   would bound memory further, but only where the server scales without
//   smoothing, which a Wayland compositor does not promise.
// Does not: draw, or pick the zoom a new window is made at (zoomFor does;
//   the window host holds that to this bound too).
#pragma once

#include <algorithm>

#include "platform/letterbox.h"

inline constexpr int kMostShownZoom = 15;

// Called by GameWindow every time it places the picture in a window of this
// size.
constexpr Letterbox shownLetterbox(int windowWidth, int windowHeight) {
    Letterbox box = letterboxFor(windowWidth, windowHeight);
    if (box.zoom <= kMostShownZoom) return box;
    box.zoom = kMostShownZoom;
    box.width = kSurfaceWidth * box.zoom;
    box.height = kSurfaceHeight * box.zoom;
    box.left = (windowWidth - box.width) / 2;
    box.top = (windowHeight - box.height) / 2;
    return box;
}

// The part of the picture a window of this size shows: the letterbox cut at
// the window's edges, in window pixels.
constexpr ScreenRect shownPart(const Letterbox& box, int windowWidth, int windowHeight) {
    return onScreen(box, kWholePicture, windowWidth, windowHeight);
}
