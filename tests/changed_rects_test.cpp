// The changed rectangles: drawn from the new picture onto the old one they
// give the new one exactly, over whole played games; and they hold little
// besides the changed pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "tests/harness/busy_game.h"
#include "platform/changed_rects.h"

namespace {

long areaOf(const ChangedRects& changed) {
    long sum = 0;
    for (const PictureRect& r : changed) sum += static_cast<long>(r.width) * r.height;
    return sum;
}

bool differs(const Frame& a, const Frame& b, int x, int y) {
    return a[y * kSurfaceWidth + x] != b[y * kSurfaceWidth + x];
}

// What every answer must be, for any two pictures: few rectangles inside the
// picture, which carry `before` to `after` when drawn from `after`, and each
// tight (its outer rows and columns hold a changed pixel, so no rectangle is
// wider or taller than the changes it holds).
void expectSound(const Frame& before, const Frame& after, const ChangedRects& changed, const std::string& when) {
    SCOPED_TRACE(when);
    ASSERT_LE(changed.count, kMaxChangedRects);
    Frame replayed = before;
    for (const PictureRect& r : changed) {
        ASSERT_TRUE(r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= kSurfaceWidth &&
                    r.y + r.height <= kSurfaceHeight)
            << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height;
        for (int y = r.y; y < r.y + r.height; ++y)
            std::copy_n(after.begin() + y * kSurfaceWidth + r.x, r.width, replayed.begin() + y * kSurfaceWidth + r.x);
        const auto rowChanged = [&](int y) {
            for (int x = r.x; x < r.x + r.width; ++x)
                if (differs(before, after, x, y)) return true;
            return false;
        };
        const auto columnChanged = [&](int x) {
            for (int y = r.y; y < r.y + r.height; ++y)
                if (differs(before, after, x, y)) return true;
            return false;
        };
        EXPECT_TRUE(rowChanged(r.y) && rowChanged(r.y + r.height - 1) && columnChanged(r.x) &&
                    columnChanged(r.x + r.width - 1))
            << "loose rectangle " << r.x << ',' << r.y << ' ' << r.width << 'x' << r.height;
    }
    EXPECT_TRUE(replayed == after) << "the rectangles miss changed pixels";
    EXPECT_EQ(changed.empty(), before == after);
}

// Changed pixels, and the area of the box around all of them.
struct Spread {
    long pixels = 0;
    long box = 0;
};

Spread spreadOf(const Frame& before, const Frame& after) {
    Spread s;
    int left = kSurfaceWidth, top = kSurfaceHeight, right = -1, bottom = -1;
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x)
            if (differs(before, after, x, y)) {
                ++s.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (s.pixels) s.box = static_cast<long>(right - left + 1) * (bottom - top + 1);
    return s;
}

// Whole games played as a busy player would, Down held for a few ticks at a
// time, with random restarts, from the title screen to "TIME OVER": every
// composed picture is checked against the one shown before it.
TEST(ChangedRects, ReplayedOverPlayedGamesGiveEachNewPicture) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        BusyGame game;  // the title screen and an Up release
        game.core.form().random.seed(seed);
        std::mt19937 rng(seed);
        Frame shown = game.core.picture();
        long changedPixels = 0, rectPixels = 0, boxPixels = 0, ticks = 0;
        // Every answer of the core, checked against the picture it answered
        // the time before: the rectangles hold every change.
        const auto check = [&](const CoreAnswer& answer, const std::string& when) {
            const Frame before = shown;
            shown = game.core.picture();
            expectSound(before, shown, answer.changed, when);
            const Spread s = spreadOf(before, shown);
            changedPixels += s.pixels;
            boxPixels += s.box;
            rectPixels += areaOf(answer.changed);
            // Never more than one box around all the changes would draw.
            EXPECT_LE(areaOf(answer.changed), s.box) << when;
        };
        for (long tick = 0; game.core.due(); ++tick) {
            const std::string when = "seed " + std::to_string(seed) + ", tick " + std::to_string(tick);
            if (rng() % 1500 == 0) check(game.core.keyUp(kKeyUp, 0, game.clock), when + ", restart");
            check(game.play(tick + rng() % 3), when + ", keys");
            check(game.tick(), when);
            ++ticks;
        }
        EXPECT_GT(ticks, 1000);
        // A pocket that moves one pixel changes about half the pixels of its
        // box, a new digit about half of its own: rectangles that hold such
        // boxes, merged where a rectangle costs more than the pixels it
        // saves, come to about twice the changed pixels. One box around all
        // the changes comes to ten times (the pockets, the balls, the reels
        // and the status line lie far apart), as do whole changed rows.
        EXPECT_LE(rectPixels, 2 * changedPixels) << "seed " << seed;
        EXPECT_LE(rectPixels * 3, boxPixels) << "seed " << seed;
    }
}

Frame withPixels(std::initializer_list<std::pair<int, int>> at) {
    Frame f{};
    for (const auto& [x, y] : at) f[y * kSurfaceWidth + x] = 0x00FFFFFF;
    return f;
}

// Pictures no game draws, for the edges of the merging: one pixel, two far
// apart, two close, the corners, every other pixel, all of them.
TEST(ChangedRects, EdgeCasesCoverEveryChangeTightly) {
    const Frame black{};
    Frame everyOther{};
    Frame white{};
    for (std::size_t i = 0; i < everyOther.size(); ++i) {
        everyOther[i] = ((i % kSurfaceWidth) + (i / kSurfaceWidth)) % 2 ? 0x00FF0000u : 0u;
        white[i] = 0x00FFFFFF;
    }
    struct Case {
        const char* name;
        Frame after;
        int rects;  // how many the answer holds; -1 for any number up to the maximum
    };
    const Case cases[] = {
        {"nothing", black, 0},
        {"one pixel", withPixels({{40, 30}}), 1},
        {"two pixels far apart", withPixels({{0, 0}, {93, 71}}), 2},
        {"two pixels close in a row", withPixels({{10, 5}, {12, 5}}), 1},
        {"four corners", withPixels({{0, 0}, {93, 0}, {0, 71}, {93, 71}}), 4},
        {"every other pixel", everyOther, -1},
        {"all", white, 1},
    };
    for (const Case& c : cases) {
        const ChangedRects changed = changedRects(black, c.after);
        expectSound(black, c.after, changed, c.name);
        if (c.rects >= 0) {
            EXPECT_EQ(changed.count, c.rects) << c.name;
        }
    }
    EXPECT_EQ(changedRects(black, withPixels({{40, 30}})).rects[0], (PictureRect{40, 30, 1, 1}));
    EXPECT_EQ(changedRects(black, white).rects[0], kWholePicture);
}

}  // namespace
