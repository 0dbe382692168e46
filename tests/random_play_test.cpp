// Random play: long seeded runs of key presses, releases and ticks, with the
// game's promises checked after every single event.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <set>
#include <string>

#include "game/design.h"
#include "game/form1.h"
#include "platform/canvas_form.h"

namespace {

// The real canvas engine, with every call the game makes checked for being
// one the game can sensibly make, and the clock seeding replaced by the run's
// own seed so a run can be played again.
class CheckedForm final : public FormEngine {
public:
    explicit CheckedForm(std::uint64_t seed) : inner(form1Sprites()), seed_(seed) {}

    CanvasForm inner;
    int prints = 0;
    int moves = 0;

    void clear() override { inner.clear(); }
    void setPersistent(bool on) override {
        EXPECT_TRUE(on) << "the surface is only ever made persistent";
        inner.setPersistent(on);
    }
    void setCurrentX(int x) override {
        EXPECT_TRUE(x >= 0 && x < kSurfaceWidth) << "cursor x " << x;
        inner.setCurrentX(x);
    }
    void setCurrentY(int y) override {
        EXPECT_TRUE(y >= 0 && y < kSurfaceHeight) << "cursor y " << y;
        inner.setCurrentY(y);
    }
    void setForeColor(Rgb c) override {
        EXPECT_TRUE(c == kWhite || c == kGreen) << "text colour " << int{c.r} << ',' << int{c.g} << ',' << int{c.b};
        inner.setForeColor(c);
    }
    void setFontSize(int points) override {
        EXPECT_TRUE(points == 8 || points == 14) << "font size " << points;
        inner.setFontSize(points);
    }
    void setFontBold(bool bold) override { inner.setFontBold(bold); }
    void print(std::string_view utf8) override {
        const PrintCursor& c = inner.canvas.cursor;
        // Every print starts on the surface, in one of the game's two sizes.
        EXPECT_TRUE(c.x >= 0 && c.x < kSurfaceWidth && c.y >= 0 && c.y < kSurfaceHeight)
            << "print at " << c.x << ',' << c.y << ": " << utf8;
        EXPECT_TRUE(c.points == 8 || c.points == 14) << "print in size " << c.points;
        EXPECT_FALSE(utf8.empty());
        ++prints;
        inner.print(utf8);
    }
    void line(int x1, int y1, int x2, int y2, Rgb colour) override {
        // The guide line is the only line the game draws.
        EXPECT_TRUE(x1 == 12 && y1 == 15 && x2 == 12 && y2 == 80 && colour == kGrey)
            << "line " << x1 << ',' << y1 << ' ' << x2 << ',' << y2;
        inner.line(x1, y1, x2, y2, colour);
    }
    void move(SpriteKind kind, int k, int left, int top) override {
        EXPECT_TRUE(k >= 0 && k <= 2) << "sprite index " << k;
        if (kind == SpriteKind::inp) {
            EXPECT_TRUE(left >= 14 && left <= 85 && top == pocketRow(k)) << "inp " << k << " at " << left << ',' << top;
        } else {
            // Lane, ceiling, fall, right wall, or parked below the field.
            EXPECT_TRUE(left >= 1 && left <= 84 && top >= 1 && top <= 80) << "bac " << k << " at " << left << ',' << top;
        }
        ++moves;
        inner.move(kind, k, left, top);
    }
    void setInterval(int ms) override {
        EXPECT_TRUE(ms == 0 || ms == 1) << "interval " << ms;
        inner.setInterval(ms);
    }
    void seedFromClock() override { inner.random.seed(seed_); }
    double nextRandom() override {
        const double r = inner.nextRandom();
        EXPECT_TRUE(r >= 0 && r < 1);
        return r;
    }

private:
    std::uint64_t seed_;
};

enum class Event { Press, Release, Tick };

// How one run leans: how often each event comes and how often a key is an
// arrow. Rare Up releases let games run out; frequent ones restart them in
// every state.
struct Mix {
    const char* name;
    int pressWeight, releaseWeight, tickWeight;
    double down, up;  // chance a key code is 40 or 38; the rest is any other code
};

// Stopped on the title or after "TIME OVER", events still come, but soon one
// of them is an Up release, whatever the mix, so the runs spend their time
// playing.
constexpr double kUpWhenStopped = 0.05;

constexpr Mix kMixes[] = {
    {"steady play", 1, 1, 6, 0.9, 0.0005},
    {"key storm", 4, 4, 2, 0.6, 0.2},
    {"restless restarts", 2, 2, 3, 0.5, 0.05},
    {"releases only", 0, 3, 3, 0.7, 0.002},
    {"presses only", 3, 0, 3, 0.7, 0.002},
};

int anyKeyCode(std::mt19937_64& rng, const Mix& mix) {
    const double r = std::uniform_real_distribution<double>(0, 1)(rng);
    if (r < mix.down) return kKeyDown;
    if (r < mix.down + mix.up) return kKeyUp;
    constexpr int kOdd[] = {INT_MIN, INT_MAX, 0, -1, 37, 39, 41, -38, -40, 38 + 256, 40 + 256, 13, 32};
    if (rng() % 2) return kOdd[rng() % std::size(kOdd)];
    return static_cast<int>(static_cast<std::uint32_t>(rng()));
}

// What every state must satisfy, whatever happened before.
void expectSane(const GameState& s) {
    EXPECT_TRUE(s.nextBall >= 0 && s.nextBall <= 2) << "nextBall " << s.nextBall;
    EXPECT_TRUE(s.reelSpin >= 0 && s.reelSpin <= 50) << "reelSpin " << s.reelSpin;
    EXPECT_GE(s.score, 0);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("index " + std::to_string(k));
        EXPECT_TRUE(s.ballState[k] >= 0 && s.ballState[k] <= 3) << "ballState " << s.ballState[k];
        EXPECT_TRUE(s.pocketX[k] >= 14 && s.pocketX[k] <= 85) << "pocketX " << s.pocketX[k];
        EXPECT_TRUE(s.pocketStep[k] == 1 || s.pocketStep[k] == -1) << "pocketStep " << s.pocketStep[k];
        EXPECT_TRUE(s.reel[k] >= 6 && s.reel[k] <= 8) << "reel " << s.reel[k];
        EXPECT_TRUE(s.rowMark[k] == 0 || s.rowMark[k] == 1) << "rowMark " << s.rowMark[k];
        EXPECT_GE(s.ballCharge[k], 0);
    }
}

// Fields a key handler may change; anything else must be left alone.
bool sameExceptBalls(const GameState& a, const GameState& b) {
    return a.score == b.score && a.timeLeft == b.timeLeft && a.pocketX == b.pocketX &&
           a.pocketStep == b.pocketStep && a.reel == b.reel && a.reelSpin == b.reelSpin && a.ballX == b.ballX &&
           a.ballY == b.ballY && a.ballDX == b.ballDX && a.ballCharge == b.ballCharge && a.rowMark == b.rowMark;
}

bool same(const GameState& a, const GameState& b) {
    return sameExceptBalls(a, b) && a.ballDY == b.ballDY && a.nextBall == b.nextBall && a.ballState == b.ballState;
}

// What one event may do to the state it found.
void expectStep(Event e, int code, const GameState& before, const GameState& after, int intervalAfter) {
    const int fired = before.nextBall;
    if (e == Event::Release && code == kKeyUp) {
        EXPECT_EQ(after.score, 0);
        EXPECT_EQ(after.timeLeft, 61);
        EXPECT_EQ(after.nextBall, 0);
        EXPECT_EQ(intervalAfter, 1);
        return;
    }
    if (e == Event::Release && code == kKeyDown && before.ballState[fired] == BallState::Charging) {
        EXPECT_EQ(after.nextBall, (fired + 1) % 3) << "a fired ball hands on to the next";
        EXPECT_EQ(after.ballState[fired], BallState::InFlight);
        EXPECT_EQ(after.ballDY[fired], -8);
        EXPECT_TRUE(sameExceptBalls(before, after));
        return;
    }
    if (e == Event::Press && code == kKeyDown && before.ballState[fired] == BallState::Ready) {
        GameState expected = before;
        expected.ballState[fired] = BallState::Charging;
        EXPECT_TRUE(same(expected, after)) << "a Down press only starts the charge";
        return;
    }
    if (e != Event::Tick) {
        EXPECT_TRUE(same(before, after)) << "this key changes nothing";
        return;
    }
    EXPECT_EQ(after.nextBall, before.nextBall) << "a tick never fires a ball";
    EXPECT_GE(after.score, before.score) << "the score never falls within a game";
    EXPECT_EQ(after.timeLeft, before.timeLeft - 0.06);
    EXPECT_EQ(intervalAfter == 0, after.timeLeft < 0) << "the game stops exactly when the clock runs out";
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(std::abs(after.pocketX[k] - before.pocketX[k]), 1) << "pocket " << k << " moves one pixel";
        if (before.ballState[k] == BallState::Charging) {
            EXPECT_EQ(after.ballCharge[k], before.ballCharge[k] + 1) << "ball " << k << " charges one per tick";
        } else {
            EXPECT_TRUE(after.ballCharge[k] == before.ballCharge[k] || after.ballCharge[k] == 0)
                << "ball " << k << " charge " << before.ballCharge[k] << " -> " << after.ballCharge[k];
        }
    }
}

struct Seen {
    std::set<int> ballStates;
    int games = 0, timeOvers = 0, scored = 0, spins = 0, fired = 0, events = 0, ticks = 0;
};

// One run of `events` events; stops at the first broken promise so the seed
// and event number point straight at it.
void play(std::uint64_t seed, const Mix& mix, int events, Seen& seen) {
    std::mt19937_64 rng(seed);
    CheckedForm form(seed);
    GameState s;
    Form_Load(s, form);
    expectSane(s);
    std::discrete_distribution<int> pick({double(mix.pressWeight), double(mix.releaseWeight), double(mix.tickWeight)});
    for (int n = 0; n < events && !::testing::Test::HasFailure(); ++n) {
        auto e = static_cast<Event>(pick(rng));
        int code = e == Event::Tick ? 0 : anyKeyCode(rng, mix);
        if (form.inner.interval == 0 && std::uniform_real_distribution<double>(0, 1)(rng) < kUpWhenStopped) {
            e = Event::Release;
            code = kKeyUp;
        }
        // The window only ticks while the timer runs; keys come at any time.
        if (e == Event::Tick && form.inner.interval == 0) continue;
        SCOPED_TRACE("seed " + std::to_string(seed) + " (" + mix.name + "), event " + std::to_string(n) +
                     (e == Event::Tick ? " tick" : (e == Event::Press ? " press " : " release ") + std::to_string(code)));
        const GameState before = s;
        switch (e) {
        case Event::Press: Form_KeyDown(s, form, code, rng() % 8); break;
        case Event::Release: Form_KeyUp(s, form, code, rng() % 8); break;
        case Event::Tick: Timer1_Timer(s, form); break;
        }
        expectSane(s);
        expectStep(e, code, before, s, form.inner.interval);

        ++seen.events;
        seen.ticks += e == Event::Tick;
        seen.games += e == Event::Release && code == kKeyUp;
        seen.timeOvers += e == Event::Tick && form.inner.interval == 0;
        seen.scored += s.score > before.score && e == Event::Tick;
        seen.spins += before.reelSpin == 0 && s.reelSpin > 0;
        seen.fired += e == Event::Release && code == kKeyDown && s.nextBall != before.nextBall;
        for (int k : s.ballState) seen.ballStates.insert(k);

        // The surface only ever holds black, the text colours and the grey guide.
        if (n % 101 == 0) {
            for (Pixel p : form.inner.canvas.surface()) {
                ASSERT_TRUE(p == 0 || p == toPixel(kWhite) || p == toPixel(kGreen) || p == toPixel(kGrey))
                    << std::hex << "pixel " << p;
            }
        }
    }
}

TEST(RandomPlay, EveryEventKeepsTheGamesPromises) {
    constexpr std::uint64_t kSeeds[] = {1, 2, 3, 20240611, 0xdecafbad, 77, 4242, 9001};
    constexpr int kEventsPerRun = 2000;
    Seen seen;
    for (std::uint64_t seed : kSeeds)
        for (const Mix& mix : kMixes) {
            play(seed, mix, kEventsPerRun, seen);
            if (HasFailure()) return;
        }
    // The runs must reach the corners they are meant to shake.
    EXPECT_EQ(seen.ballStates, (std::set<int>{0, 1, 2, 3}));
    EXPECT_GT(seen.timeOvers, 0) << "no game ran out";
    EXPECT_GT(seen.games, 100) << "too few restarts";
    EXPECT_GT(seen.scored, 0) << "no ball ever landed";
    EXPECT_GT(seen.spins, 0) << "no reel spin ever started";
    EXPECT_GT(seen.fired, 100);
    std::printf("random play: %d events (%d ticks), %d Up releases, %d games run out, %d scoring ticks, %d spins\n",
                seen.events, seen.ticks, seen.games, seen.timeOvers, seen.scored, seen.spins);
}

}  // namespace
