// The tick grid trusts std::chrono::steady_clock. With mingw's win32 thread
// model it reads the wall clock (GetSystemTimeAsFileTime), which jumps when
// the clock is set; with the posix model it reads QueryPerformanceCounter.
// This catches a build made with the wrong compiler.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>

#include "platform/tick_grid.h"

TEST(SteadyClock, ReadsThePerformanceCounter) {
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    const auto steady = TickClock::now().time_since_epoch();
    ASSERT_TRUE(QueryPerformanceCounter(&counter));
    const auto seconds = static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
    // The same clock read twice in a row: the wall clock would be decades off.
    EXPECT_NEAR(std::chrono::duration<double>(steady).count(), seconds, 0.5);
}
