// What the game itself costs per tick, per composed frame and per game,
// on the software canvas (no window): the budget is one 60 ms period a tick.
#include <benchmark/benchmark.h>

#include <vector>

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

// Where a tick changed the picture, over the pictures of one whole game:
// the rectangles the window sends (rects:1), against the plain comparison
// that only tells whether it changed (rects:0). The counters say how much
// of the picture a tick changes, how much its rectangles hold, and how many.
void BM_ChangedRects(benchmark::State& st) {
    BusyGame game;
    std::vector<Frame> pictures(1);
    game.form.canvas.compose(pictures.back());
    for (long tick = 0; game.form.interval != 0; ++tick) {
        game.play(tick);
        Timer1_Timer(game.state, game.form);
        pictures.emplace_back();
        game.form.canvas.compose(pictures.back());
    }
    std::size_t i = 0;
    double changed = 0, held = 0, rects = 0;
    for (auto _ : st) {
        const Frame& before = pictures[i];
        const Frame& after = pictures[i + 1];
        if (st.range(0)) {
            const ChangedRects found = changedRects(before, after);
            benchmark::DoNotOptimize(found);
            rects += found.count;
            for (const PictureRect& r : found) held += r.width * r.height;
        } else {
            benchmark::DoNotOptimize(before == after);
        }
        i = (i + 2 < pictures.size()) ? i + 1 : 0;
    }
    if (!st.range(0)) return;
    // The changed pixels themselves, counted once over the game.
    for (std::size_t k = 0; k + 1 < pictures.size(); ++k)
        for (std::size_t p = 0; p < pictures[k].size(); ++p) changed += pictures[k][p] != pictures[k + 1][p];
    const double ticks = static_cast<double>(pictures.size() - 1);
    const double picture = kSurfaceWidth * kSurfaceHeight;
    const double perTick = static_cast<double>(st.iterations());
    st.counters["changed %"] = 100 * changed / ticks / picture;
    st.counters["in rects %"] = 100 * held / perTick / picture;
    st.counters["rects"] = rects / perTick;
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
