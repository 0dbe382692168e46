// TickGrid: when Timer1's next tick is due.
//
// Implements: a steady grid of the game's period (each deadline is the previous one plus a
//   period, so a tick that runs late does not push the later ones back); the
//   grid starts one period after the timer starts, is kept when the game sets
//   a non-zero interval again while ticks run, and restarts from "now" after
//   a stall of more than kMaxCatchUp periods instead of firing a burst.
// Does not: read the clock, wait, or call the game. The core (core/game_core.h)
//   passes the time in, so tests can use a fake clock.
#pragma once

#include <chrono>
#include <optional>

using TickClock = std::chrono::steady_clock;

inline constexpr int kMaxCatchUp = 3;  // periods a late tick may still catch up

// One tick as a host's loop ran it: its deadline on the grid and when it
// ran, for benches that measure how late ticks come.
struct TickTiming {
    TickClock::time_point due;
    TickClock::time_point ran;
};

struct TickGrid {
    TickClock::duration period{};              // from one tick's deadline to the next
    std::optional<TickClock::time_point> due;  // next deadline; empty while stopped
};

// The loop calls this after every handler, with whether Timer1 runs
// (interval != 0): a start puts the first tick one period from now, a stop
// empties the grid, anything else leaves it alone.
void followTimer(TickGrid& grid, bool running, TickClock::time_point now);

// The loop calls this when a tick runs at `now` (never much before grid.due;
// a host that waits in whole milliseconds may end half a millisecond early):
// the next deadline is one period later on the grid, or one period from now
// when the tick was more than kMaxCatchUp periods late.
void tickFired(TickGrid& grid, TickClock::time_point now);
