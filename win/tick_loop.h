// The Windows host's one loop: waits for a window message or for Timer1's
// next tick, whichever comes first, and hands it on.
//
// Implements: the wait in MsgWaitForMultipleObjectsEx on one waitable timer,
//   high-resolution where Windows has it (10 1803 and later), armed for the
//   next deadline of the 60 ms grid (platform/tick_grid.h) only while Timer1
//   runs: with the timer stopped the wait has no timeout and nothing is
//   scheduled, so the title screen costs no CPU. Messages are dispatched to
//   the window's procedure, which runs the game's key handlers.
// Does not: know the game or draw; the tick and the window procedure do.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "platform/tick_grid.h"

// What the loop calls; the window's procedure gets the messages.
struct TickLoop {
    std::function<bool()> timerRunning;  // Timer1's interval is not 0; asked after every message and tick
    std::function<void(const TickTiming&)> tick;  // Timer1_Timer, once its deadline has come
    long tickLimit = 0;  // for benches: end after this many ticks (0: never)
};

// The waitable timer the loop sleeps on.
class TickTimer {
public:
    // Throws std::runtime_error when Windows gives no timer at all.
    TickTimer();
    ~TickTimer();
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    HANDLE handle() const { return timer_; }
    bool highResolution() const { return highResolution_; }
    // Signals the timer at `deadline` (at once if it has passed).
    void arm(TickClock::time_point deadline);

private:
    HANDLE timer_ = nullptr;
    bool highResolution_ = false;
};

// Called by the window host once the window shows, and by benches. Returns
// WM_QUIT's exit code, or 0 when tickLimit ticks have run.
int runTickLoop(const TickLoop& loop);
