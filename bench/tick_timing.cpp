// How steadily the X11 host keeps Timer1's 60 ms beat, beside the floor, a
// bare sleep to each absolute deadline with no window and no game at all,
// which shows what the machine's own scheduling allows. The two loops run
// one after the other in one run, so they share the machine's noise. The
// host's own loop (runX11Window) is played through key events sent to its
// window. (Sleeping 60 ms after each tick and SDL's repeating timer,
// measured beside them until they had shown how far they drift, are in
// docs/figures.md's history.)
//
//   miravolt-bench-ticks [--ticks N]     (needs an X display; Xvfb is fine)
//
// N defaults to one whole game, 1017 ticks (61.02 s a loop). Lateness is a
// tick's start against its place on the ideal grid, start + n * 60 ms, so a
// loop that drifts shows it growing tick after tick.
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "bench/percentile.h"
#include "linux/x11/x11_host.h"
#include "linux/x11/x11_picture.h"
#include "linux/x11/x11_window.h"

#include <X11/keysym.h>

namespace {

using Ms = std::chrono::duration<double, std::milli>;

constexpr long kTicksInAGame = 1017;  // 61 s of game clock at 0.06 s a tick

// When each tick of one loop started, and how long its work took.
struct Record {
    TickClock::time_point start;
    TickClock::time_point end;
    std::vector<TickClock::time_point> ran;
    std::vector<double> busyMs;

    explicit Record(long ticks) {
        ran.reserve(ticks);
        busyMs.reserve(ticks);
    }
    void wokeAt(TickClock::time_point at) {
        ran.push_back(at);
        busyMs.push_back(0.0);
    }
};

// Prints one loop's row; returns its p99 lateness in ms (0 when no tick ran).
double report(const char* name, const Record& r, long ticks) {
    std::vector<double> late;
    late.reserve(r.ran.size());
    for (std::size_t n = 0; n < r.ran.size(); ++n)
        late.push_back(Ms(r.ran[n] - (r.start + static_cast<long>(n + 1) * kTickPeriod)).count());
    std::sort(late.begin(), late.end());
    const double total = Ms(r.end - r.start).count();
    const double ideal = Ms(ticks * kTickPeriod).count();
    const double period =
        r.ran.size() > 1 ? Ms(r.ran.back() - r.ran.front()).count() / static_cast<double>(r.ran.size() - 1) : 0.0;
    double busy = 0;
    for (double b : r.busyMs) busy += b;
    if (late.empty()) {
        std::printf("%-22s ran no tick\n", name);
        return 0.0;
    }
    std::printf("%-22s %5zu %10.3f %+9.2f %9.4f %9.3f %9.3f %9.3f %9.3f\n", name, r.ran.size(), total / 1000.0,
                total - ideal, period, nearestRank(late, 50), nearestRank(late, 99), late.back(),
                busy / static_cast<double>(r.busyMs.size()));
    std::fflush(stdout);
    return nearestRank(late, 99);
}

// A key sent to the host's window, as the X server hands it a real one.
void sendKey(X11Window& window, int type, KeySym key) {
    Display* display = window.display();
    XEvent e{};
    e.xkey.type = type;
    e.xkey.display = display;
    e.xkey.window = window.window();
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.keycode = XKeysymToKeycode(display, key);
    e.xkey.same_screen = True;
    XSendEvent(display, window.window(), False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
}

// The host's own loop, played as a busy player plays: its keys go through
// the X server, so the host's event handling is timed too.
Record ours(long ticks) {
    Record r(ticks);
    long played = 0;
    X11Window* shown = nullptr;
    runX11Window(CommandLine{}, {.shown = [&](X11Window& window) {
                                      shown = &window;
                                      sendKey(window, KeyPress, XK_Up);
                                      sendKey(window, KeyRelease, XK_Up);
                                  },
                                  .afterTick =
                                      [&](const GameCore& core, const TickTiming& t) {
                                          // The grid starts when the host handles the Up release.
                                          if (r.ran.empty()) r.start = t.due - kTickPeriod;
                                          r.ran.push_back(t.ran);
                                          r.busyMs.push_back(Ms(TickClock::now() - t.ran).count());
                                          const long tick = ++played;
                                          if (!core.due()) sendKey(*shown, KeyRelease, XK_Up);  // TIME OVER: again
                                          if (tick % 8 == 0) sendKey(*shown, KeyPress, XK_Down);
                                          if (tick % 8 == 3) sendKey(*shown, KeyRelease, XK_Down);
                                      },
                                  .tickLimit = ticks});
    r.end = TickClock::now();
    return r;
}

// The floor: the thread sleeps to each deadline on the same grid
// (clock_nanosleep on absolute CLOCK_MONOTONIC times, the clock TickClock
// reads) and does nothing else. Whatever lateness this shows, no loop can
// beat on this machine.
Record bareSleep(long ticks) {
    Record r(ticks);
    r.start = TickClock::now();
    for (long n = 1; n <= ticks; ++n) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            (r.start + n * kTickPeriod).time_since_epoch())
                            .count();
        const timespec deadline{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        r.wokeAt(TickClock::now());
    }
    r.end = TickClock::now();
    return r;
}

bool parseTicks(int argc, char** argv, long& ticks) {
    if (argc == 1) return true;
    if (argc != 3 || std::string_view(argv[1]) != "--ticks") return false;
    const std::string_view n(argv[2]);
    const auto [end, err] = std::from_chars(n.data(), n.data() + n.size(), ticks);
    return err == std::errc() && end == n.data() + n.size() && ticks > 0 && ticks <= 1'000'000;
}

}  // namespace

int main(int argc, char** argv) {
    long ticks = kTicksInAGame;
    if (!parseTicks(argc, argv, ticks)) {
        std::fprintf(stderr, "miravolt-bench-ticks: usage: miravolt-bench-ticks [--ticks N] (N from 1 to 1000000)\n");
        return 2;
    }
    try {
        std::printf("%ld ticks a loop, ideal %.3f s (period %lld ms), the X11 host's window\n", ticks,
                    Ms(ticks * kTickPeriod).count() / 1000.0, static_cast<long long>(kTickPeriod.count()));
        std::printf("%-22s %5s %10s %9s %9s %9s %9s %9s %9s\n", "loop", "ticks", "total s", "vs ideal", "period",
                    "late p50", "late p99", "late max", "busy");
        std::printf("%-22s %5s %10s %9s %9s %9s %9s %9s %9s\n", "", "", "", "ms", "ms", "ms", "ms", "ms", "ms");
        std::fflush(stdout);
        const Record host = ours(ticks);
        const double oursP99 = report("ours (host loop)", host, ticks);
        const double floorP99 = report("floor: bare sleep", bareSleep(ticks), ticks);
        const double offBy = Ms(host.end - host.start - ticks * kTickPeriod).count();
        const double ratio = floorP99 > 0 ? oursP99 / floorP99 : 0.0;
        std::printf("\nours: total %+.2f ms from ideal (target within 5 ms: %s); "
                    "p99 lateness %.3f ms = %.2f x the floor's %.3f ms (target <= 1.5: %s)\n",
                    offBy, std::abs(offBy) <= 5.0 ? "met" : "missed", oursP99, ratio, floorP99,
                    ratio <= 1.5 ? "met" : "missed");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "miravolt-bench-ticks: %s\n", e.what());
        return 1;
    }
}
