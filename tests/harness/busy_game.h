// BusyGame: a game in progress in the core, played the way a busy player
// would, for the benches and tests to run on a clock of their own.
#pragma once

#include "core/game_core.h"

struct BusyGame {
    GameCore core;
    TickClock::time_point clock{};  // stands still between ticks, jumps to each deadline

    BusyGame() {
        core.load(clock);
        core.keyUp(kKeyUp, 0, clock);
    }
    // Starts a new game after TIME OVER.
    CoreAnswer restartIfOver() { return core.due() ? CoreAnswer{{}, core.due()} : core.keyUp(kKeyUp, 0, clock); }
    // Keeps balls flying: Down held for three ticks out of every eight.
    CoreAnswer play(long tick) {
        if (tick % 8 == 0) return core.keyDown(kKeyDown, 0, clock);
        if (tick % 8 == 3) return core.keyUp(kKeyDown, 0, clock);
        return {{}, core.due()};
    }
    // The next tick, at its deadline; nothing once the game is over.
    CoreAnswer tick() {
        if (core.due()) clock = *core.due();
        return core.tick(clock);
    }
};
