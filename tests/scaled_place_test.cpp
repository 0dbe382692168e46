// The picture on a Wayland window shown at a scale: its buffer lands on
// whole screen pixels, holds the whole shown picture at a whole zoom of
// those pixels, and stays inside the window.
#include <gtest/gtest.h>

#include <string>

#include "linux/wayland/scaled_place.h"
#include "tests/case_name.h"

namespace {

struct Scaled {
    int width, height, scale;  // the window in its own pixels; the scale in 120ths
};

class ScaledPlaceOf : public ::testing::TestWithParam<Scaled> {};

TEST_P(ScaledPlaceOf, BufferOnWholeScreenPixelsHoldsThePicture) {
    const Scaled& s = GetParam();
    const ScaledPlace p = scaledPlace(s.width, s.height, s.scale);
    const int dw = devicePixels(s.width, s.scale);
    const int dh = devicePixels(s.height, s.scale);
    // The largest whole zoom of the screen's pixels (within the shown bound).
    EXPECT_EQ(p.box, shownLetterbox(dw, dh));
    // Exactly its place's screen pixels: no stretching by the compositor.
    EXPECT_EQ(p.logical.x * s.scale % kWholeScale, 0);
    EXPECT_EQ(p.logical.width * s.scale % kWholeScale, 0);
    EXPECT_EQ(p.logical.height * s.scale % kWholeScale, 0);
    EXPECT_EQ(p.device.x, p.logical.x * s.scale / kWholeScale);
    EXPECT_EQ(p.device.y, p.logical.y * s.scale / kWholeScale);
    EXPECT_EQ(p.device.width, p.logical.width * s.scale / kWholeScale);
    EXPECT_EQ(p.device.height, p.logical.height * s.scale / kWholeScale);
    // Inside the window.
    EXPECT_GE(p.logical.x, 0);
    EXPECT_GE(p.logical.y, 0);
    EXPECT_LE(p.logical.x + p.logical.width, s.width);
    EXPECT_LE(p.logical.y + p.logical.height, s.height);
    // Holding every shown pixel of the picture, with under a step to spare
    // on each side.
    const ScreenRect shown = shownPart(p.box, dw, dh);
    EXPECT_LE(p.device.x, shown.x);
    EXPECT_LE(p.device.y, shown.y);
    EXPECT_GE(p.device.x + p.device.width, shown.x + shown.width);
    EXPECT_GE(p.device.y + p.device.height, shown.y + shown.height);
    EXPECT_LE(p.device.width - shown.width, 2 * s.scale / std::gcd(s.scale, kWholeScale));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaledPlaceOf,
                         ::testing::Values(Scaled{564, 432, 120},    // 100 %: the picture exactly
                                           Scaled{282, 216, 240},    // 200 %: twice, exactly
                                           Scaled{636, 485, 240},    // 200 %, an odd height
                                           Scaled{658, 504, 180},    // 150 %, KWin's window
                                           Scaled{659, 505, 180},    // 150 %, half screen pixels at the edge
                                           Scaled{470, 360, 150},    // 125 %
                                           Scaled{470, 360, 210},    // 175 %
                                           Scaled{1920, 1080, 180},  // 150 %, fullscreen past the shown bound
                                           Scaled{94, 72, 150}),     // the smallest window at 125 %
                         [](const auto& info) {
                             const Scaled& s = info.param;
                             return caseName("window " + std::to_string(s.width) + " by " + std::to_string(s.height) +
                                             " at " + std::to_string(s.scale * 100 / kWholeScale) + " percent");
                         });

TEST(ScaledPlace, KWinsWindowAt150Percent) {
    // 987 x 756 screen pixels: zoom 10 (940 x 720) at (23, 18); the buffer
    // from window pixel (14, 12), 628 x 480 of them, 942 x 720 screen pixels.
    const ScaledPlace p = scaledPlace(658, 504, 180);
    EXPECT_EQ(p.box, (Letterbox{10, 23, 18, 940, 720}));
    EXPECT_EQ(p.logical, (ScreenRect{14, 12, 628, 480}));
    EXPECT_EQ(p.device, (ScreenRect{21, 18, 942, 720}));
}

TEST(ScaledPlace, NothingShownInAWindowOfNoSize) {
    const ScaledPlace p = scaledPlace(0, 0, 180);
    EXPECT_TRUE(p.logical.empty());
}

}  // namespace
