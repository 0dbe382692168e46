// Timer1's tick deadlines on a fake clock: no drift, no bursts after a stall.
#include <gtest/gtest.h>

#include "platform/tick_grid.h"
#include "tests/case_name.h"

namespace {

using namespace std::chrono_literals;

const TickClock::time_point kStart = TickClock::time_point{} + 1000s;

// Runs every tick that is due at `now`, as the host loop does when it wakes.
int runDueTicks(TickGrid& grid, TickClock::time_point now) {
    int ran = 0;
    while (grid.due && *grid.due <= now) {
        tickFired(grid, now);
        ++ran;
    }
    return ran;
}

TEST(TickGrid, StartsOnePeriodAfterTheTimerStarts) {
    TickGrid grid{60ms, {}};
    followTimer(grid, false, kStart);
    EXPECT_FALSE(grid.due);
    followTimer(grid, true, kStart);
    EXPECT_EQ(grid.due, kStart + 60ms);
}

TEST(TickGrid, LateTicksDoNotDriftOverAWholeGame) {
    TickGrid grid{60ms, {}};
    followTimer(grid, true, kStart);
    // 1017 ticks make one game; each runs a little late, by up to 7 ms.
    for (int n = 1; n <= 1017; ++n) {
        ASSERT_EQ(grid.due, kStart + n * 60ms) << "tick " << n;
        const auto now = *grid.due + std::chrono::microseconds((n * 7919) % 7000);
        tickFired(grid, now);
        followTimer(grid, true, now);  // the tick leaves Timer1 running
    }
    EXPECT_EQ(grid.due, kStart + 1018 * 60ms);
}

TEST(TickGrid, IntervalSetWhileRunningKeepsTheGrid) {
    TickGrid grid{60ms, {}};
    followTimer(grid, true, kStart);
    tickFired(grid, kStart + 61ms);
    followTimer(grid, true, kStart + 100ms);  // Up released mid-game
    EXPECT_EQ(grid.due, kStart + 120ms);
}

TEST(TickGrid, StopThenStartBeginsANewGrid) {
    TickGrid grid{60ms, {}};
    followTimer(grid, true, kStart);
    tickFired(grid, kStart + 60ms);
    followTimer(grid, false, kStart + 60ms);  // TIME OVER
    EXPECT_FALSE(grid.due);
    followTimer(grid, true, kStart + 5017ms);
    EXPECT_EQ(grid.due, kStart + 5077ms);
}

// How many ticks run at once after the loop was held up, and where the grid
// goes on from there.
struct Stall {
    std::chrono::milliseconds late;  // how far past the deadline the loop woke
    int ticksAtOnce;
    std::chrono::milliseconds nextDueAfterWake;
};

class TickGridStall : public ::testing::TestWithParam<Stall> {};

TEST_P(TickGridStall, CatchesUpAFewPeriodsButNeverBursts) {
    const Stall& c = GetParam();
    TickGrid grid{60ms, {}};
    followTimer(grid, true, kStart);
    const auto wake = kStart + 60ms + c.late;
    EXPECT_EQ(runDueTicks(grid, wake), c.ticksAtOnce);
    EXPECT_EQ(grid.due, wake + c.nextDueAfterWake);
}

INSTANTIATE_TEST_SUITE_P(Cases, TickGridStall,
                         ::testing::Values(Stall{0ms, 1, 60ms},       // on time
                                           Stall{59ms, 1, 1ms},       // late, still on the grid
                                           Stall{60ms, 2, 60ms},      // one period missed: made up
                                           Stall{180ms, 4, 60ms},     // three missed: still made up
                                           Stall{181ms, 1, 60ms},     // past the limit: new grid
                                           Stall{10000ms, 1, 60ms}),  // a long stall: one tick, new grid
                         [](const auto& info) {
                             return "Late" + std::to_string(info.param.late.count()) + "msRuns" +
                                    std::to_string(info.param.ticksAtOnce);
                         });

TEST(TickGrid, NewGridAfterAStallKeepsItsOwnPace) {
    TickGrid grid{60ms, {}};
    followTimer(grid, true, kStart);
    const auto wake = kStart + 3s;
    runDueTicks(grid, wake);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(runDueTicks(grid, wake + n * 60ms), 1);
        EXPECT_EQ(grid.due, wake + (n + 1) * 60ms);
    }
}

}  // namespace
