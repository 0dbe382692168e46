// What the game itself costs per tick, per composed frame and per game,
// on the software canvas (no window): the budget is one 60 ms period a tick.
#include <benchmark/benchmark.h>

#include "bench/busy_game.h"
#include "platform/changed_rects.h"

namespace {

void BM_Tick(benchmark::State& st) {
    BusyGame game;
    long tick = 0;
    for (auto _ : st) {
        game.restartIfOver();
        game.play(tick++);
        Timer1_Timer(game.state, game.form);
    }
    st.counters["ticks/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tick);

void BM_ComposeFrame(benchmark::State& st) {
    BusyGame game;
    for (int i = 0; i < 30; ++i) Timer1_Timer(game.state, game.form);
    Frame frame;
    for (auto _ : st) {
        game.form.canvas.compose(frame);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_ComposeFrame);

// Where a tick changed the picture: the rectangles the hosts send, against
// the plain comparison that only tells whether it changed.
void BM_ChangedRects(benchmark::State& st) {
    BusyGame game;
    Frame before, after;
    for (long tick = 0; tick < 30; ++tick) {
        game.play(tick);
        Timer1_Timer(game.state, game.form);
    }
    game.form.canvas.compose(before);
    Timer1_Timer(game.state, game.form);
    game.form.canvas.compose(after);
    for (auto _ : st) {
        if (st.range(0)) {
            benchmark::DoNotOptimize(changedRects(before, after));
        } else {
            benchmark::DoNotOptimize(before == after);
        }
    }
}
BENCHMARK(BM_ChangedRects)->ArgName("rects")->Arg(0)->Arg(1);

void BM_WholeGame(benchmark::State& st) {
    BusyGame game;
    for (auto _ : st) {
        Form_KeyUp(game.state, game.form, KeyCode::Up, 0);
        for (long tick = 0; game.form.interval != 0; ++tick) {
            game.play(tick);
            Timer1_Timer(game.state, game.form);
        }
        benchmark::DoNotOptimize(game.state.score);
    }
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
