// The host's one loop: waits in SDL's event queue until an event arrives or
// Timer1's next tick is due, and hands either to its handlers.
//
// Implements: the wait (no timeout at all while the timer is stopped, so an
//   idle game costs no CPU and no wake-ups; otherwise one wake-up per tick,
//   on the display's socket to the microsecond where there is one, else
//   through SDL's millisecond wait; a tick that presents on X11 wakes once
//   more, when SDL waits for the X server's answer after putting the
//   window's surface, and SDL offers no way without that wait), the 60 ms
//   tick grid (platform/tick_grid.h), and runTicks for benches.
// Does not: know the game or draw; the handlers do. Needs SDL's video
//   subsystem and an open window (GameWindow): without a window SDL's wait
//   falls back to polling every millisecond.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <functional>

#include "app/game_window.h"
#include "platform/tick_grid.h"

struct TickLoop {
    // Asked at the start and after every handler: does Timer1 run?
    std::function<bool()> timerRunning;
    // One tick, run when its deadline has come.
    std::function<void(const TickTiming&)> tick;
    // One event from SDL's queue; returns false to end the loop (SDL_QUIT).
    std::function<bool(const SDL_Event&)> event;
    // The loop also ends after this many ticks; 0 for no limit.
    long tickLimit = 0;
    // GameWindow::displaySocket(), or -1 to wait through SDL alone.
    int displaySocket = -1;
};

// Called by hosts before their loop starts: the socket of the X server
// connection that `window` is on, or -1 when it is not on X11.
int displaySocketOf(SDL_Window* window);

// Called by the window host once the window shows (runMiravolt), and by
// runTicks. Returns the number of ticks run.
long runTickLoop(const TickLoop& loop);

// Called by benches: runs `count` ticks of the real loop with Timer1 always
// running, calling onTick for each (for the game's tick, or just to record
// the timing). The window (hidden or shown) is the bench's own; SDL_QUIT
// (window closed, SIGINT, SIGTERM) ends early. Returns the ticks run.
long runTicks(GameWindow& window, long count, const std::function<void(const TickTiming&)>& onTick);
