// The Windows window's wait: sleeps until a window message arrives or a
// deadline comes.
//
// Implements: the wait in MsgWaitForMultipleObjectsEx on one waitable timer,
//   high-resolution where Windows has it (10 1803 and later), armed for the
//   deadline only when there is one: without one the wait has no timeout and
//   nothing is scheduled, so the title screen costs no CPU.
// Does not: know the game, read or dispatch messages (the window host does).
#pragma once

#include <windows.h>

#include <optional>

#include "platform/tick_grid.h"

// The waitable timer the host sleeps on.
class TickTimer {
public:
    // Throws std::runtime_error when Windows gives no timer at all.
    TickTimer();
    ~TickTimer();
    TickTimer(const TickTimer&) = delete;
    TickTimer& operator=(const TickTimer&) = delete;

    bool highResolution() const { return highResolution_; }
    // Called by the window host's loop once every waiting message has been
    // dispatched: returns when input arrives (or arrived since the last
    // look) or `deadline` has come.
    void waitUntil(const std::optional<TickClock::time_point>& deadline);

private:
    HANDLE timer_ = nullptr;
    bool highResolution_ = false;
};
