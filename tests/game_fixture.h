// GameTest: one GameState driven through the handlers over a RecordingForm.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

#include "game/form1.h"
#include "tests/recording_form.h"
#include "tools/state_line.h"

// The first r below 1: the largest value the random generator may give.
inline const double kJustUnderOne = std::nextafter(1.0, 0.0);

// A random value whose reel digit is d (6, 7 or 8).
constexpr double forDigit(int d) { return (d - 6) / 3.0 + 0.1; }

class GameTest : public ::testing::Test {
protected:
    GameState s;
    RecordingForm form;

    // Up released: a fresh game with pocket 1 at 40 and reels 6, 7, 8.
    void startGame(std::initializer_list<double> randoms = {0.5, 0, 0.5, 0.99}) {
        form.randoms.assign(randoms);
        Form_KeyUp(s, form, kKeyUp, 0);
        ASSERT_TRUE(form.randoms.empty());
        form.log.clear();
        form.prints.clear();
        form.draws = 0;
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) Timer1_Timer(s, form);
    }
    void press(int key) { Form_KeyDown(s, form, key, 0); }
    void release(int key) { Form_KeyUp(s, form, key, 0); }
    // Holds Down through `charge` ticks and releases it.
    void fire(int charge) {
        press(kKeyDown);
        tick(charge);
        release(kKeyDown);
    }
    // Puts every pocket where no ball of the test can reach it: far right, or
    // far left when the balls come down on the right.
    void parkPockets(bool left) {
        s.pocketX = left ? Trio{14, 14, 14} : Trio{85, 85, 85};
        s.pocketStep = {1, 1, 1};
    }
    // Ball i falling straight down: shows at (x, y + 8) in the next tick.
    void falling(int i, int x, int y) {
        s.ballX[i] = x;
        s.ballY[i] = y;
        s.ballDX[i] = 0;
        s.ballDY[i] = 8;
        s.ballState[i] = BallState::InFlight;
        s.ballCharge[i] = 3;
    }
    std::string state() const { return stateLine(s, form.interval); }
};
