// The ticks' timer during Windows' modal loops (see modal_timer.h).
#include "win/modal_timer.h"

#include <chrono>

void modalLoopEntered(ModalLoops& loops, const std::optional<TickClock::time_point>& due) {
    ++loops.depth;
    followDeadline(loops, due);
}

void modalLoopLeft(ModalLoops& loops) {
    if (loops.depth > 0) --loops.depth;
    if (loops.depth == 0) KillTimer(loops.window, kModalTimerId);
}

void followDeadline(const ModalLoops& loops, const std::optional<TickClock::time_point>& due) {
    if (loops.depth == 0 || !due) {
        KillTimer(loops.window, kModalTimerId);
        return;
    }
    // Whole milliseconds rounded up, so the timer never comes before the
    // deadline; Windows raises anything under USER_TIMER_MINIMUM (10 ms)
    // to it, and a timer fires on the system's clock tick (15.6 ms unless a
    // program asked for finer), so a tick here comes up to that late. The
    // grid's deadlines stay where they are, so the game clock keeps pace.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*due - TickClock::now()).count();
    const UINT delay = left < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : static_cast<UINT>(left);
    SetTimer(loops.window, kModalTimerId, delay, nullptr);
}
