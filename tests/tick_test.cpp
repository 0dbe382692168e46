// The tick: its order of steps, the status line, the game clock, the end of
// a game, and the pockets' bounce.
#include <algorithm>

#include "tests/game_fixture.h"

namespace {

// Each of the first tick's calls appears in the log in order: the status line at (14, 62) and a
// line, then for each of the three pockets its "inp" moved, its "bac" moved and "678" printed at
// (35, 3).
TEST_F(GameTest, FirstTickRunsEveryStepInOrder) {
    startGame();
    tick();
    EXPECT_EQ(form.log, (std::vector<std::string>{
                            "print 14 62 TIM 61  SCO 0  ", "line 12 15 12 80",                     //
                            "move inp 0 21 20", "move bac 0 1 60", "print 35 3 678",                //
                            "move inp 1 39 35", "move bac 1 1 60", "print 35 3 678",                //
                            "move inp 2 61 50", "move bac 2 1 60", "print 35 3 678"}));
    for (const Printed& p : form.prints) {
        EXPECT_EQ(p.colour, (Rgb{255, 255, 255})) << p.text;
        // The texts at y 3 are in 14 points and all the others in 8.
        EXPECT_EQ(p.points, p.y == 3 ? 14 : 8) << p.text;
    }
}

TEST_F(GameTest, ClockRunsDownToTimeOverInTick1017) {
    startGame();
    std::vector<int> shown;  // the TIM number of each tick
    for (int t = 1; t <= 1017; ++t) {
        // An interval of 0 means the game has ended, so finding it before tick t means the game
        // ended in tick t - 1.
        ASSERT_EQ(form.interval, 1) << "the game ended early, in tick " << t - 1;
        tick();
        const std::string status = form.textsAt(14, 62).back();
        const auto sco = status.find("  SCO 0  ");
        ASSERT_EQ(status.rfind("TIM ", 0), 0u) << status;
        ASSERT_NE(sco, std::string::npos) << status;
        // The number lies between "TIM " (4 characters) and "  SCO 0  ". Rebuilding the line from
        // it rejects any padding or leading zero.
        shown.push_back(std::stoi(status.substr(4, sco - 4)));
        ASSERT_EQ(status, "TIM " + std::to_string(shown.back()) + "  SCO 0  ");
        ASSERT_TRUE(t == 1017 || form.textsAt(20, 30).empty()) << "TIME OVER in tick " << t;
        // With the log cleared here, only the last tick's calls remain for the tail check below.
        if (t == 1016) form.log.clear();
    }
    EXPECT_EQ(shown[0], 61);
    EXPECT_EQ(shown[1], 60);
    for (std::size_t t = 1; t < shown.size(); ++t) {
        // The shown time may stay or drop by exactly one per tick, never skipping a value.
        EXPECT_TRUE(shown[t] == shown[t - 1] || shown[t] == shown[t - 1] - 1) << "tick " << t + 1;
    }
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 60), 16);  // ticks 2 to 17
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 0), 17);   // the last 17
    // The clock ends just below zero, by less than 0.06.
    EXPECT_LT(s.timeLeft, 0);
    EXPECT_GT(s.timeLeft, -0.06);

    // The last tick still moves and shows the reels, then stops and says so.
    const std::vector<std::string> tail(form.log.end() - 5, form.log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"move bac 2 1 60", "print 35 3 678", "interval 0", "print 20 30 TIME OVER",
                                              "print 5 42 ↑KEY･･･RETRY"}));
    EXPECT_EQ(form.prints.back().points, 8);
    EXPECT_EQ(form.prints.back().colour, (Rgb{255, 255, 255}));
    EXPECT_EQ(form.interval, 0);

    // Up starts the next game.
    form.randoms = {0.5, 0, 0.5, 0.99};
    // Up starts the next game on its release, not its press, with the timer running again and the
    // clock back at 61.
    release(kKeyUp);
    EXPECT_EQ(form.interval, 1);
    EXPECT_EQ(s.timeLeft, 61);
    tick();
    EXPECT_EQ(form.textsAt(14, 62).back(), "TIM 61  SCO 0  ");
}

TEST_F(GameTest, StatusLineWritesNumbersUnpadded) {
    struct Case {
        int score;
        double timeLeft;
        const char* text;
    };
    for (const Case& c : {Case{12, 61, "TIM 61  SCO 12  "}, Case{0, 0.04, "TIM 0  SCO 0  "},
                          Case{123, 9.99, "TIM 9  SCO 123  "}, Case{7, 10, "TIM 10  SCO 7  "}}) {
        // Each case starts a fresh game before setting the score and time, so its tick sees only
        // that case's values.
        startGame();
        s.score = c.score;
        s.timeLeft = c.timeLeft;
        tick();
        EXPECT_EQ(form.textsAt(14, 62), (std::vector<std::string>{c.text}));
    }
}

// A pocket at 14 or below, or at 85 or above, reverses its step before moving. Pocket 0 goes 84,
// 85, 84; pocket 1 goes 15, 14, 15; pocket 2 starts at 14 heading down and moves straight to 15.
TEST_F(GameTest, PocketsTurnOnePixelPastTheirBounds) {
    startGame();
    s.pocketX = {84, 15, 14};
    s.pocketStep = {1, -1, -1};
    const std::array<Trio, 4> want{{{85, 14, 15}, {84, 15, 16}, {83, 16, 17}, {82, 17, 18}}};
    for (const Trio& x : want) {
        tick();
        // Pocket k keeps the height 15k + 20; only its x changes.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(form.inp[k], (Place{x[k], 15 * k + 20})) << "pocket " << k;
    }
    EXPECT_EQ(s.pocketStep, (Trio{-1, 1, 1}));
}

}  // namespace
