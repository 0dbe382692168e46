// The Windows window's wait (see message_wait.h).
#include "win/message_wait.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace {

// mingw-w64 10's headers do not name it yet; Windows 10 1803 and later know it.
constexpr DWORD kHighResolution = 0x2;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

}  // namespace

TickTimer::TickTimer() {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    highResolution_ = timer_ != nullptr;
    // Older Windows: a plain timer, as precise as the system's tick.
    if (!timer_) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (!timer_) throw std::runtime_error("cannot make the game's timer");
}

TickTimer::~TickTimer() { CloseHandle(timer_); }

void TickTimer::waitUntil(const std::optional<TickClock::time_point>& deadline) {
    if (!deadline) {
        MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        return;
    }
    // Relative, in 100 ns units: the grid is on the steady clock, which an
    // absolute due time (wall clock) is not.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - TickClock::now()).count();
    LARGE_INTEGER due;
    due.QuadPart = -std::max<long long>(left / 100, 1);
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
    // Input that arrived since the last look wakes the wait at once.
    MsgWaitForMultipleObjectsEx(1, &timer_, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
