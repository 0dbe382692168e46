// What the game itself costs per tick, per composed frame and per game, in
// the core every host runs (no window): the budget is one 60 ms period a tick.
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/harness/busy_game.h"
#include "platform/changed_rects.h"

namespace {

// One tick as a host gets it: the rules, the picture composed again and
// the rectangles where it changed.
void BM_Tick(benchmark::State& st) {
    BusyGame game;
    long tick = 0;
    for (auto _ : st) {
        game.restartIfOver();
        game.play(tick++);
        benchmark::DoNotOptimize(game.tick());
    }
    st.counters["ticks/s"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tick);

void BM_ComposeFrame(benchmark::State& st) {
    BusyGame game;
    for (int i = 0; i < 30; ++i) game.tick();
    Frame frame;
    for (auto _ : st) {
        game.core.form().canvas.compose(frame);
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
    std::vector<Frame> pictures{game.core.picture()};
    for (long tick = 0; game.core.due(); ++tick) {
        game.play(tick);
        game.tick();
        pictures.push_back(game.core.picture());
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
        game.restartIfOver();
        for (long tick = 0; game.core.due(); ++tick) {
            game.play(tick);
            game.tick();
        }
        benchmark::DoNotOptimize(game.core.state().score);
    }
}
BENCHMARK(BM_WholeGame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
