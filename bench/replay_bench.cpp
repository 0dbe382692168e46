// Replays: how long a token is for the games a person plays and for the
// worst case, and what recording costs a game, beside the floor: the same
// game's handlers and timer grid run with nothing recorded. Run with
// --benchmark_repetitions=9 for the median and spread of each, side by side.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/game_core.h"
#include "game/design.h"
#include "game/form1.h"

namespace {

// How a player plays: shots as a person fires them (Down held 1 to 8
// ticks, then 1 to 10 ticks' pause); Down held the whole game (the
// keyboard repeats the press at every tick); a press and a release of Down
// before every tick, the worst case.
enum class Player { Person, HeldDown, EveryTick };

// One whole game on the core with `player` at the keys; its token.
std::string playedToken(Player player) {
    GameCore core(nullptr);
    std::string token;
    core.finished = [&](std::string_view t) { token = t; };
    TickClock::time_point clock{};
    core.load(clock);
    core.keyUp(kKeyUp, 0, clock);
    std::mt19937 rng(7);
    long wait = 0;
    bool held = false;
    while (core.due()) {
        if (player != Player::Person || wait-- == 0) {
            held = player == Player::Person ? !held : true;
            if (held) core.keyDown(kKeyDown, 0, clock);
            if (!held || player == Player::EveryTick) core.keyUp(kKeyDown, 0, clock);
            wait = std::uniform_int_distribution<long>(1, held ? 8 : 10)(rng);
        }
        clock = *core.due();
        core.tick(clock);
    }
    return token;
}

// The characters of the token, and of the page's link to it from an
// address of 40 characters.
void BM_TokenLength(benchmark::State& st, Player player) {
    std::string token;
    for (auto _ : st) {
        token = playedToken(player);
        benchmark::DoNotOptimize(token.data());
    }
    st.counters["token chars"] = static_cast<double>(token.size());
    st.counters["link chars"] = static_cast<double>(40 + std::string_view("#replay=").size() + token.size());
}
BENCHMARK_CAPTURE(BM_TokenLength, person, Player::Person)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenLength, held_down, Player::HeldDown)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TokenLength, every_tick_worst, Player::EveryTick)->Unit(benchmark::kMillisecond);

// Recording's cost: a whole busy game (a press and a release before every
// tick) in the core, which records it and encodes its token at TIME OVER,
// beside the floor: the same handlers and timer grid with nothing kept.
void BM_GameInCore(benchmark::State& st) {
    std::size_t chars = 0;
    for (auto _ : st) {
        GameCore core(nullptr);
        core.finished = [&](std::string_view t) { chars = t.size(); };
        TickClock::time_point clock{};
        core.load(clock);
        core.keyUp(kKeyUp, 0, clock);
        while (core.due()) {
            core.keyDown(kKeyDown, 0, clock);
            core.keyUp(kKeyDown, 0, clock);
            clock = *core.due();
            core.tick(clock);
        }
        benchmark::DoNotOptimize(core.state().score);
    }
    benchmark::DoNotOptimize(chars);
}
BENCHMARK(BM_GameInCore)->Unit(benchmark::kMillisecond);

void BM_GameFloor(benchmark::State& st) {
    for (auto _ : st) {
        CanvasForm form(form1Sprites());
        GameState state;
        TickGrid grid{kTickPeriod, {}};
        TickClock::time_point clock{};
        Form_Load(state, form);
        Form_KeyUp(state, form, kKeyUp, 0);
        followTimer(grid, form.interval != 0, clock);
        while (grid.due) {
            Form_KeyDown(state, form, kKeyDown, 0);
            followTimer(grid, form.interval != 0, clock);
            Form_KeyUp(state, form, kKeyDown, 0);
            followTimer(grid, form.interval != 0, clock);
            clock = *grid.due;
            tickFired(grid, clock);
            Timer1_Timer(state, form);
            followTimer(grid, form.interval != 0, clock);
        }
        benchmark::DoNotOptimize(state.score);
    }
}
BENCHMARK(BM_GameFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
