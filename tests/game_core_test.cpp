// The core every host drives: its answers on a clock of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/game_core.h"

namespace {

using namespace std::chrono_literals;

const TickClock::time_point kStart = TickClock::time_point{} + 100s;

TEST(GameCore, StartUpShowsTheWholeTitleAndSchedulesNothing) {
    GameCore core;
    const CoreAnswer a = core.load(kStart);
    ASSERT_EQ(a.changed.count, 1);
    EXPECT_EQ(a.changed.rects[0], kWholePicture);
    EXPECT_FALSE(a.due);
    Frame composed;
    core.form().canvas.compose(composed);
    EXPECT_EQ(core.picture(), composed);
    // On the title screen a tick has nothing to run, and Down changes nothing seen.
    EXPECT_TRUE(core.tick(kStart + 1s).changed.empty());
    EXPECT_TRUE(core.keyDown(kKeyDown, 0, kStart + 2s).changed.empty());
    EXPECT_EQ(core.picture(), composed);
}

// From the Up release, one tick at each deadline the core answers, to TIME
// OVER: 1017 ticks on an exact 60 ms grid, 61.02 s after the release.
TEST(GameCore, AWholeGameRunsOnTheGridItAnswers) {
    GameCore core;
    core.load(kStart);
    const CoreAnswer started = core.keyUp(kKeyUp, 0, kStart);
    ASSERT_TRUE(started.due);
    EXPECT_EQ(*started.due, kStart + 60ms);
    int ticks = 0;
    TickClock::time_point last{};
    for (auto due = started.due; due; ++ticks) {
        last = *due;
        const CoreAnswer a = core.tick(*due + 2ms);  // every tick a little late
        EXPECT_FALSE(a.changed.empty()) << "tick " << ticks + 1;  // the pockets move every tick
        if (a.due) {
            ASSERT_EQ(*a.due, *due + 60ms) << "tick " << ticks + 1;
        }
        due = a.due;
        ASSERT_LT(ticks, 2000);
    }
    EXPECT_EQ(ticks, 1017);
    EXPECT_EQ(last - kStart, 61020ms);
    EXPECT_EQ(core.form().interval, 0);
    EXPECT_FALSE(core.due());
}

// A key held when the window loses the focus never comes back up there: the
// core releases it, once, and keys already released are not released again.
TEST(GameCore, FocusLossReleasesTheKeysStillHeld) {
    GameCore core;
    core.load(kStart);
    core.keyUp(kKeyUp, 0, kStart);
    core.keyDown(kKeyDown, 0, kStart);
    core.tick(kStart + 60ms);
    ASSERT_EQ(core.state().ballState[0], BallState::Charging);
    core.focusLost(kStart + 70ms);
    EXPECT_EQ(core.state().ballState[0], BallState::InFlight);  // fired as on a release
    EXPECT_EQ(core.state().nextBall, 1);

    // Ball 1 charged and fired by hand: a later focus loss releases nothing.
    core.keyDown(kKeyDown, 0, kStart + 80ms);
    core.keyUp(kKeyDown, 0, kStart + 90ms);
    const GameState before = core.state();
    core.focusLost(kStart + 100ms);
    EXPECT_EQ(core.state().nextBall, 2);
    EXPECT_EQ(core.state().ballState, before.ballState);

    // Up held through a focus loss is released too, and that release
    // restarts the game.
    ASSERT_LT(core.state().timeLeft, 61);
    core.keyDown(kKeyUp, 0, kStart + 110ms);
    EXPECT_LT(core.state().timeLeft, 61);  // a press alone does nothing
    EXPECT_TRUE(core.focusLost(kStart + 120ms).due);
    EXPECT_EQ(core.state().timeLeft, 61);
}

// A pad's key changes in one call do what the same calls one by one do, and
// the answer's rectangles hold every pixel the list changed.
TEST(GameCore, KeyChangesAnswerAsTheSameKeysOneByOne) {
    const std::vector<std::vector<PadKeyChange>> lists = {
        {},
        {{kKeyUp, true}, {kKeyUp, false}},                                     // starts the game
        {{kKeyDown, true}, {kKeyUp, true}, {kKeyUp, false}, {kKeyDown, false}}};  // fires and restarts
    for (std::size_t n = 0; n < lists.size(); ++n) {
        GameCore together, alone;
        for (GameCore* core : {&together, &alone}) {
            core->load(kStart);
            if (n == 2) core->keyUp(kKeyUp, 0, kStart);  // in a game
        }
        const Frame before = together.picture();
        const auto now = kStart + 1s;
        const CoreAnswer all = together.keyChanges(lists[n], now);
        CoreAnswer last{{}, alone.due()};
        for (const PadKeyChange& c : lists[n]) last = c.down ? alone.keyDown(c.code, 0, now) : alone.keyUp(c.code, 0, now);
        EXPECT_EQ(together.picture(), alone.picture()) << "list " << n;
        EXPECT_EQ(all.due, last.due) << "list " << n;
        EXPECT_EQ(all.due, together.due()) << "list " << n;
        EXPECT_EQ(all.changed.empty(), before == together.picture()) << "list " << n;
        for (int y = 0; y < kSurfaceHeight; ++y)
            for (int x = 0; x < kSurfaceWidth; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * kSurfaceWidth + x);
                if (before[i] == together.picture()[i]) continue;
                const bool held = std::any_of(all.changed.begin(), all.changed.end(), [&](const PictureRect& r) {
                    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                });
                ASSERT_TRUE(held) << "list " << n << ": pixel " << x << ", " << y << " changed outside the rectangles";
            }
    }
}

}  // namespace
