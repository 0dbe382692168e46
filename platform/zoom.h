// zoomFor: how many screen pixels wide each canvas pixel is drawn.
//
// Implements: the largest whole zoom at which the 94 x 72 window fits in half
//   the display's width and half its height, never below 1.
// Does not: ask for the display's size (the window host does) or scale.
#pragma once

#include <algorithm>

#include "platform/canvas.h"

// Called once by the window host before it creates the window.
constexpr int zoomFor(int displayWidth, int displayHeight) {
    const int fits = std::min(displayWidth / (2 * kSurfaceWidth), displayHeight / (2 * kSurfaceHeight));
    return std::max(fits, 1);
}
