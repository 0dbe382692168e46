// How late the Windows program's ticks come, beside a bare waitable-timer
// loop, under Wine or Windows:
//
//   miravolt-win-ticks game   one whole game in the program's own loop and
//                             window (runMiravolt): from the Up release,
//                             posted to the window, to TIME OVER
//   miravolt-win-ticks bare   as many ticks of a loop that only waits on a
//                             high-resolution waitable timer, 60 ms apart
//
// Prints one line: ticks, seconds from the start to the last tick, and the
// lateness of the ticks (how long after its deadline each ran) at the
// median, the 99th percentile and the worst, in milliseconds.
// bench/win_figures.py runs both in the same run.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/percentile.h"
#include "core/game_core.h"
#include "win/game_window.h"
#include "win/window_host.h"

namespace {

constexpr long kWholeGame = 1017;  // 61.02 s of game time, 0.06 s a tick

struct Record {
    TickClock::time_point start;
    TickClock::time_point last;
    std::vector<double> lateMs;

    void tick(const TickTiming& t) {
        lateMs.push_back(std::chrono::duration<double, std::milli>(t.ran - t.due).count());
        last = t.ran;
    }

    void print(const char* what) {
        std::vector<double> v = lateMs;
        std::sort(v.begin(), v.end());
        std::printf("%s ticks %zu seconds %.4f late_p50_ms %.3f late_p99_ms %.3f late_max_ms %.3f\n", what,
                    lateMs.size(), std::chrono::duration<double>(last - start).count(), nearestRank(v, 50), nearestRank(v, 99),
                    v.empty() ? 0.0 : v.back());
    }
};

int game() {
    Record record;
    const int status = runMiravolt(
        {.shown =
             [&](GameWindow& window) {
                 record.start = TickClock::now();
                 // Through the window's own procedure, as a key release comes.
                 PostMessageW(window.handle(), WM_KEYUP, VK_UP, 0xC0000001);
             },
         .afterTick =
             [&](const GameCore& core, const TickTiming& t) {
                 record.tick(t);
                 if (!core.due()) PostQuitMessage(0);  // TIME OVER
             }});
    record.print("game");
    return status == 0 && record.lateMs.size() == kWholeGame ? 0 : 1;
}

int bare() {
    const HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0x2 /* high resolution */, TIMER_ALL_ACCESS);
    if (!timer) return 1;
    Record record;
    record.start = TickClock::now();
    TickClock::time_point due = record.start;
    for (long i = 0; i < kWholeGame; ++i) {
        due += kTickPeriod;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(due - TickClock::now()).count();
        LARGE_INTEGER when;
        when.QuadPart = -std::max<long long>(left / 100, 1);
        SetWaitableTimer(timer, &when, 0, nullptr, nullptr, FALSE);
        WaitForSingleObject(timer, INFINITE);
        while (TickClock::now() < due) WaitForSingleObject(timer, 0);  // never early
        record.tick({due, TickClock::now()});
    }
    CloseHandle(timer);
    record.print("bare");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "game") == 0) return game();
    if (argc == 2 && std::strcmp(argv[1], "bare") == 0) return bare();
    std::fprintf(stderr, "usage: miravolt-win-ticks game|bare\n");
    return 2;
}
