// Screen: what the window shows, presented only when the picture changed.
//
// Implements: composing the canvas after a handler and presenting it when it
//   differs from the picture on the screen; repainting on demand.
// Does not: open the window or decide when handlers run (window_host.cpp and
//   the tick bench do).
#pragma once

#include "app/game_window.h"
#include "platform/canvas.h"

struct Screen {
    GameWindow& window;
    const Canvas& canvas;
    Frame shown{};
    Frame next{};

    // Called after every handler: most key presses and many ticks change nothing.
    void update() {
        if (composeIfChanged(canvas, next, shown)) window.present(shown);
    }
    // Called when the window was uncovered, shown or lost its pixels.
    void repaint() {
        canvas.compose(shown);
        window.repaint(shown);
    }
};
