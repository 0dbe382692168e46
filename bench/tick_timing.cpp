// How steadily the window host keeps Timer1's 60 ms beat, beside the two
// usual ways of timing a game: sleeping 60 ms after each tick, and SDL's
// repeating timer; and beside the floor, a bare sleep to each absolute
// deadline with no window and no game at all, which shows what the
// machine's own scheduling allows. The four loops run one after the other
// in one run, so they share the machine's noise. The first is the host's
// own loop (runMiravoltIn), played through key events in SDL's queue; the
// two others with a game run the same core in the same window and present
// its answers as the host does.
//
//   miravolt-bench-ticks [--ticks N]     (needs a display; Xvfb is fine)
//
// N defaults to one whole game, 1017 ticks (61.02 s a loop). Lateness is a
// tick's start against its place on the ideal grid, start + n * 60 ms, so a
// loop that drifts shows it growing tick after tick.
#include <SDL2/SDL.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "linux/sdl_wayland/game_window.h"
#include "linux/sdl_wayland/window_host.h"
#include "bench/busy_game.h"
#include "bench/percentile.h"

namespace {

using Ms = std::chrono::duration<double, std::milli>;

constexpr long kTicksInAGame = 1017;  // 61 s of game clock at 0.06 s a tick

// A game being played in the window: restarted when its time is over, a ball
// fired every few ticks, the picture presented only where it changed.
class PlayedGame {
public:
    explicit PlayedGame(GameWindow& window) : window_(window) {}

    void tick(TickClock::time_point now) {
        game_.clock = now;
        present(game_.restartIfOver());
        present(game_.play(ticks_++));
        present(game_.core.tick(now));
    }

private:
    void present(const CoreAnswer& answer) {
        if (!answer.changed.empty()) window_.present(game_.core.picture(), answer.changed);
    }

    GameWindow& window_;
    BusyGame game_;
    long ticks_ = 0;
};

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
    void tick(PlayedGame& game, TickClock::time_point at) {
        ran.push_back(at);
        game.tick(at);
        busyMs.push_back(Ms(TickClock::now() - at).count());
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

// A key as SDL's queue hands it to the window host.
void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// (a) The host's own loop, played as PlayedGame plays: its keys go through
// SDL's queue, so the host's event handling is timed too.
Record ours(GameWindow& window, long ticks) {
    Record r(ticks);
    long played = 0;
    runMiravoltIn(window, {.shown = [&](GameWindow&) { pushKey(SDL_KEYUP, SDLK_UP); },
                           .afterTick =
                               [&](const GameCore& core, const TickTiming& t) {
                                   // The grid starts when the host handles the Up release.
                                   if (r.ran.empty()) r.start = t.due - kTickPeriod;
                                   r.ran.push_back(t.ran);
                                   r.busyMs.push_back(Ms(TickClock::now() - t.ran).count());
                                   const long tick = ++played;
                                   if (!core.due()) pushKey(SDL_KEYUP, SDLK_UP);  // TIME OVER: again
                                   if (tick % 8 == 0) pushKey(SDL_KEYDOWN, SDLK_DOWN);
                                   if (tick % 8 == 3) pushKey(SDL_KEYUP, SDLK_DOWN);
                               },
                           .tickLimit = ticks});
    r.end = TickClock::now();
    return r;
}

// (d) The floor: the thread sleeps to each deadline on the same grid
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

// Events still reach the window in the loops that do not wait in SDL's
// queue; returns false once the window is closed.
bool drainEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) return false;
    return true;
}

// (b) Sleeping one period after each tick (the first sleep comes before the
// first tick, so all three loops share one grid).
Record naiveSleep(GameWindow& window, long ticks) {
    PlayedGame game(window);
    Record r(ticks);
    r.start = TickClock::now();
    for (long n = 0; n < ticks; ++n) {
        std::this_thread::sleep_for(kTickPeriod);
        if (!drainEvents()) break;
        r.tick(game, TickClock::now());
    }
    r.end = TickClock::now();
    return r;
}

Uint32 pushTickEvent(Uint32 interval, void* type) {
    SDL_Event e{};
    e.type = *static_cast<Uint32*>(type);
    SDL_PushEvent(&e);
    return interval;
}

// (c) SDL's repeating timer, which pushes an event every period from its own
// thread. Only this loop starts SDL's timer subsystem.
Record sdlTimer(GameWindow& window, long ticks) {
    if (SDL_InitSubSystem(SDL_INIT_TIMER) != 0) throw std::runtime_error(SDL_GetError());
    Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) throw std::runtime_error("no user event left");
    PlayedGame game(window);
    Record r(ticks);
    r.start = TickClock::now();
    const SDL_TimerID timer = SDL_AddTimer(static_cast<Uint32>(kTickPeriod.count()), pushTickEvent, &type);
    if (!timer) throw std::runtime_error(SDL_GetError());
    SDL_Event e;
    while (static_cast<long>(r.ran.size()) < ticks && SDL_WaitEvent(&e) == 1) {
        if (e.type == SDL_QUIT) break;
        if (e.type == type) r.tick(game, TickClock::now());
    }
    r.end = TickClock::now();
    SDL_RemoveTimer(timer);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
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
        GameWindow window;
        // The host shows its window once the first picture is in it.
        window.repaint(Frame{});
        window.show();
        std::printf("%ld ticks a loop, ideal %.3f s (period %lld ms), window zoom %d, presenting through the %s\n", ticks,
                    Ms(ticks * kTickPeriod).count() / 1000.0, static_cast<long long>(kTickPeriod.count()),
                    window.zoom(), window.presenter().c_str());
        std::printf("%-22s %5s %10s %9s %9s %9s %9s %9s %9s\n", "loop", "ticks", "total s", "vs ideal", "period",
                    "late p50", "late p99", "late max", "busy");
        std::printf("%-22s %5s %10s %9s %9s %9s %9s %9s %9s\n", "", "", "", "ms", "ms", "ms", "ms", "ms", "ms");
        std::fflush(stdout);
        const Record host = ours(window, ticks);
        const double oursP99 = report("ours (host loop)", host, ticks);
        const double floorP99 = report("floor: bare sleep", bareSleep(ticks), ticks);
        report("sleep 60 ms after tick", naiveSleep(window, ticks), ticks);
        report("SDL_AddTimer 60 ms", sdlTimer(window, ticks), ticks);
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
