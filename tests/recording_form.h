// RecordingForm: a FormEngine that draws nothing. It writes every call to a
// log in order, keeps the print cursor, the sprite places and the interval,
// and serves random numbers from a queue the test fills, so a test can say
// exactly what the handlers asked of the window.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "platform/form_engine.h"

struct Printed {
    int x = 0, y = 0, points = 0;
    bool bold = false;
    Rgb colour{};
    std::string text;
};

struct Place {
    int left = 0, top = 0;
    friend bool operator==(Place, Place) = default;
    friend void PrintTo(Place p, std::ostream* os) { *os << '(' << p.left << ',' << p.top << ')'; }
};

class RecordingForm final : public FormEngine {
public:
    // One entry a call: "clear", "persistent 1", "print 88 22 <", "line 12 15 12 80",
    // "move bac 0 1 52", "interval 1", "seed", "random".
    std::vector<std::string> log;
    std::vector<Printed> prints;
    std::deque<double> randoms;  // first in, first out
    int draws = 0;
    int interval = -1;  // -1 until the game sets it
    std::array<Place, 3> inp{}, bac{};

    // This fake's line of text is `points` pixels tall.
    Printed cursor{};

    void clear() override { log.push_back("clear"); }
    void setPersistent(bool on) override { log.push_back(on ? "persistent 1" : "persistent 0"); }
    void setCurrentX(int x) override { cursor.x = x; }
    void setCurrentY(int y) override { cursor.y = y; }
    void setForeColor(Rgb colour) override { cursor.colour = colour; }
    void setFontSize(int points) override { cursor.points = points; }
    void setFontBold(bool bold) override { cursor.bold = bold; }
    void print(std::string_view utf8) override {
        Printed p = cursor;
        p.text = utf8;
        prints.push_back(p);
        log.push_back("print " + std::to_string(p.x) + ' ' + std::to_string(p.y) + ' ' + p.text);
        cursor.x = 0;
        cursor.y += cursor.points;
    }
    void line(int x1, int y1, int x2, int y2, Rgb colour) override {
        EXPECT_EQ(colour, (Rgb{128, 128, 128})) << "the guide line is grey";
        log.push_back("line " + std::to_string(x1) + ' ' + std::to_string(y1) + ' ' + std::to_string(x2) + ' ' +
                      std::to_string(y2));
    }
    void move(SpriteKind kind, int k, int left, int top) override {
        EXPECT_TRUE(k >= 0 && k <= 2) << "sprite index " << k;
        (kind == SpriteKind::inp ? inp : bac).at(static_cast<std::size_t>(k)) = {left, top};
        log.push_back(std::string(kind == SpriteKind::inp ? "move inp " : "move bac ") + std::to_string(k) + ' ' +
                      std::to_string(left) + ' ' + std::to_string(top));
    }
    void setInterval(int ms) override {
        interval = ms;
        log.push_back("interval " + std::to_string(ms));
    }
    void seedFromClock() override { log.push_back("seed"); }
    double nextRandom() override {
        log.push_back("random");
        ++draws;
        if (randoms.empty()) {
            ADD_FAILURE() << "a random number was drawn that the test did not expect";
            return 0;
        }
        const double r = randoms.front();
        randoms.pop_front();
        return r;
    }

    // The texts printed at (x, y), in order.
    std::vector<std::string> textsAt(int x, int y) const {
        std::vector<std::string> out;
        for (const Printed& p : prints)
            if (p.x == x && p.y == y) out.push_back(p.text);
        return out;
    }
};
