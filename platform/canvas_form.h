// CanvasForm: FormEngine over the software canvas. It draws into memory
// only, so the window host (which copies and zooms the pixels) and the
// headless driver run the very same engine.
//
// Implements: every FormEngine call; the timer interval is kept for the host
//   to read, which decides when ticks happen.
// Does not: schedule ticks, read keys, or show anything.
#pragma once

#include "platform/canvas.h"
#include "platform/form_engine.h"
#include "platform/random_source.h"

class CanvasForm final : public FormEngine {
public:
    explicit CanvasForm(const SpriteSet& sprites) : canvas(sprites) {}

    Canvas canvas;
    RandomSource random;
    int interval = 0;
    bool persistent = true;

    void clear() override { canvas.clear(); }
    void setPersistent(bool on) override { persistent = on; }
    void setCurrentX(int x) override { canvas.cursor.x = x; }
    void setCurrentY(int y) override { canvas.cursor.y = y; }
    void setForeColor(Rgb colour) override { canvas.cursor.colour = colour; }
    void setFontSize(int points) override { canvas.cursor.points = points; }
    void setFontBold(bool bold) override { canvas.cursor.bold = bold; }
    void print(std::string_view utf8) override { canvas.print(utf8); }
    void line(int x1, int y1, int x2, int y2, Rgb colour) override { canvas.line(x1, y1, x2, y2, colour); }
    void move(SpriteKind kind, int k, int left, int top) override { canvas.move(kind, k, left, top); }
    void setInterval(int ms) override { interval = ms; }
    void seedFromClock() override { random.seedFromClock(); }
    double nextRandom() override { return random.next(); }
};
