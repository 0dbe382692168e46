// Screen: what the window shows, presented only when the picture changed.
//
// Implements: composing the canvas after a handler and presenting the
//   rectangles where it differs from the picture on the screen; repainting
//   all of it on demand.
// Does not: open the window or decide when handlers run (window_host.cpp and
//   the tick bench do).
#pragma once

#include "app/game_window.h"
#include "platform/canvas.h"
#include "platform/changed_rects.h"

struct Screen {
    GameWindow& window;
    const Canvas& canvas;
    Frame shown{};
    Frame next{};
    ChangedRects changed{};

    // Called after every handler: most key presses and many ticks change
    // nothing, and a tick changes a few small places.
    void update() {
        if (composeIfChanged(canvas, next, shown, changed)) window.present(shown, changed);
    }
    // Called when the window was uncovered, shown or lost its pixels.
    void repaint() {
        canvas.compose(shown);
        window.repaint(shown);
    }
};
