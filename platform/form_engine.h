// FormEngine: every service the game asks of its window.
//
// The game's handlers (game/form1.h) talk to the window only through this
// interface, so the same rules run in the real window and in the headless
// driver. Implementations:
//   - CanvasForm (platform/canvas_form.h): the software canvas, used by both
//     the window host and the headless driver.
//   - TracingForm (tools/tracing_form.h): wraps another engine, logs each
//     call and answers nextRandom from a script.
#pragma once

#include <cstdint>
#include <string_view>

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// The two families of sprites: pockets (inp) and balls (bac), three of each.
enum class SpriteKind { inp, bac };

class FormEngine {
public:
    virtual ~FormEngine() = default;

    // Drawing surface. Called by shoki (clear) and at every start.
    virtual void clear() = 0;
    virtual void setPersistent(bool on) = 0;

    // Print cursor and text. print draws one line at the cursor, painting its
    // own box in the back colour, then puts x at 0 and moves y down a line.
    virtual void setCurrentX(int x) = 0;
    virtual void setCurrentY(int y) = 0;
    virtual void setForeColor(Rgb colour) = 0;
    virtual void setFontSize(int points) = 0;  // 8 or 14
    virtual void setFontBold(bool bold) = 0;
    virtual void print(std::string_view utf8) = 0;

    // A one-pixel line, both end points included.
    virtual void line(int x1, int y1, int x2, int y2, Rgb colour) = 0;

    // Places sprite k (0..2) of a family by its top-left corner.
    virtual void move(SpriteKind kind, int k, int left, int top) = 0;

    // Timer1: 0 stops the ticks; any other value runs them.
    virtual void setInterval(int ms) = 0;

    // Random numbers, uniform in [0, 1).
    virtual void seedFromClock() = 0;
    virtual double nextRandom() = 0;
};
