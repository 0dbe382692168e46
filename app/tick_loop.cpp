// The host's one loop (see tick_loop.h).
#include "app/tick_loop.h"

#include <SDL2/SDL_error.h>

#include <stdexcept>
#include <string>

namespace {

using std::chrono::milliseconds;

// Waits for the next event, or until `deadline` when there is one. Returns
// true with an event in `event`, false once the deadline has come.
//
// SDL waits in whole milliseconds. Rounding the wait to the nearest one puts
// a tick within half a millisecond of its deadline, early or late, with a
// single wake-up; finishing the fraction with a sleep would cost a second.
bool waitEventUntil(SDL_Event& event, const std::optional<TickClock::time_point>& deadline) {
    if (!deadline) {
        if (SDL_WaitEvent(&event) != 1) throw std::runtime_error(std::string("cannot wait for events: ") + SDL_GetError());
        return true;
    }
    for (;;) {
        const auto left = std::chrono::round<milliseconds>(*deadline - TickClock::now());
        if (left < milliseconds(1)) return false;
        // SDL may return a little before the time is up; then wait again.
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count())) == 1) return true;
    }
}

}  // namespace

long runTickLoop(const TickLoop& loop) {
    TickGrid grid;
    followTimer(grid, loop.timerRunning(), TickClock::now());
    long ticks = 0;
    for (;;) {
        SDL_Event event;
        if (waitEventUntil(event, grid.due)) {
            if (!loop.event(event)) return ticks;
        } else {
            const TickTiming timing{*grid.due, TickClock::now()};
            tickFired(grid, timing.ran);
            loop.tick(timing);
            ++ticks;
            if (loop.tickLimit > 0 && ticks >= loop.tickLimit) return ticks;
        }
        followTimer(grid, loop.timerRunning(), TickClock::now());
    }
}

long runTicks(GameWindow&, long count, const std::function<void(const TickTiming&)>& onTick) {
    if (count <= 0) return 0;
    return runTickLoop({.timerRunning = [] { return true; },
                        .tick = onTick,
                        .event = [](const SDL_Event& e) { return e.type != SDL_QUIT; },
                        .tickLimit = count});
}
