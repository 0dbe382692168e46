// TickGrid: the deadlines of Timer1's ticks (see tick_grid.h).
#include "platform/tick_grid.h"

void followTimer(TickGrid& grid, bool running, TickClock::time_point now) {
    if (!running)
        grid.due.reset();
    else if (!grid.due)
        grid.due = now + grid.period;
}

void tickFired(TickGrid& grid, TickClock::time_point now) {
    if (!grid.due) return;
    // A few missed periods are made up so the game clock keeps pace; a long
    // stall (a suspended laptop, a debugger) is forgotten, not replayed.
    if (now - *grid.due > kMaxCatchUp * grid.period)
        grid.due = now + grid.period;
    else
        *grid.due += grid.period;
}
