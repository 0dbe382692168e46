// A player's whole game on the core, recorded: its tokens, and its last
// picture and state, for the tests of replays to play back and compare.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/game_core.h"
#include "platform/key_codes.h"

inline const TickClock::time_point kStart = TickClock::time_point{} + std::chrono::seconds(100);

struct Recorded {
    std::vector<std::string> tokens;
    Frame picture{};
    GameState state{};
};

// Ticks at each due time until Timer1 stops; returns how many ran.
inline int runOut(GameCore& core, TickClock::time_point& now) {
    int ticks = 0;
    while (core.due() && ticks < 5000) {
        now = *core.due();
        core.tick(now);
        ++ticks;
    }
    return ticks;
}

// A player's game with every kind of key: Down tapped and held (its
// auto-repeat), keys the game ignores, Up pressed and held, and a focus loss
// while Down is down. A game restarted with Up comes first, so the random
// numbers of the recorded game are not the first ones drawn.
inline Recorded playAGame() {
    Recorded r;
    GameCore core;
    core.finished = [&](std::string_view token) { r.tokens.emplace_back(token); };
    auto now = kStart;
    core.load(now);
    core.keyUp(kKeyUp, 0, now);
    for (int i = 0; i < 50; ++i) core.tick(now = *core.due());
    core.keyUp(kKeyUp, 0, now);  // a new game: the first one is never finished
    std::uint32_t lcg = 12345;
    for (int tick = 0; core.due(); ++tick) {
        lcg = lcg * 1103515245u + 12345u;
        const unsigned roll = (lcg >> 16) % 16;
        if (roll < 3) core.keyDown(kKeyDown, 0, now);
        if (roll == 3) core.keyDown(kKeyDown, 0, now), core.keyDown(kKeyDown, 0, now);  // auto-repeat
        if (roll >= 4 && roll < 7) core.keyUp(kKeyDown, 0, now);
        if (roll == 8) core.keyDown(65, 1, now), core.keyUp(65, 1, now);
        if (tick == 200) core.keyDown(kKeyUp, 0, now);
        if (tick == 500) core.keyDown(kKeyDown, 0, now), core.focusLost(now);
        core.tick(now = *core.due());
    }
    r.picture = core.picture();
    r.state = core.state();
    return r;
}
