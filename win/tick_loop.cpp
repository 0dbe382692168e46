// The Windows host's one loop (see tick_loop.h).
#include "win/tick_loop.h"

#include <stdexcept>

namespace {

// mingw-w64 10's headers do not name it yet; Windows 10 1803 and later know it.
constexpr DWORD kHighResolution = 0x2;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

// Dispatches every message waiting; false once WM_QUIT came, with its code.
bool dispatchWaiting(const TickLoop& loop, TickGrid& grid, int& quitCode) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quitCode = static_cast<int>(msg.wParam);
            return false;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        followTimer(grid, loop.timerRunning(), TickClock::now());
    }
    return true;
}

}  // namespace

TickTimer::TickTimer() {
    timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    highResolution_ = timer_ != nullptr;
    // Older Windows: a plain timer, as precise as the system's tick.
    if (!timer_) timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (!timer_) throw std::runtime_error("cannot make the game's timer");
}

TickTimer::~TickTimer() { CloseHandle(timer_); }

void TickTimer::arm(TickClock::time_point deadline) {
    // Relative, in 100 ns units: the grid is on the steady clock, which an
    // absolute due time (wall clock) is not.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - TickClock::now()).count();
    LARGE_INTEGER due;
    due.QuadPart = -std::max<long long>(left / 100, 1);
    SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
}

int runTickLoop(const TickLoop& loop) {
    TickTimer timer;
    TickGrid grid;
    followTimer(grid, loop.timerRunning(), TickClock::now());
    long ticks = 0;
    int quitCode = 0;
    for (;;) {
        if (!dispatchWaiting(loop, grid, quitCode)) return quitCode;
        if (grid.due && TickClock::now() >= *grid.due) {
            const TickTiming timing{*grid.due, TickClock::now()};
            tickFired(grid, timing.ran);
            loop.tick(timing);
            followTimer(grid, loop.timerRunning(), TickClock::now());
            if (loop.tickLimit > 0 && ++ticks >= loop.tickLimit) return 0;
            continue;
        }
        // Input that arrived since the last look wakes the wait at once.
        if (grid.due) {
            timer.arm(*grid.due);
            const HANDLE h = timer.handle();
            MsgWaitForMultipleObjectsEx(1, &h, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        } else {
            MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
}
