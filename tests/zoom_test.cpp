// The window's zoom: the largest whole size that fits half the display.
#include <gtest/gtest.h>

#include "platform/zoom.h"
#include "tests/case_name.h"

namespace {

struct Display {
    int width, height, zoom;
};

class ZoomFor : public ::testing::TestWithParam<Display> {};

TEST_P(ZoomFor, FitsHalfTheDisplay) {
    const Display& d = GetParam();
    EXPECT_EQ(zoomFor(d.width, d.height), d.zoom) << d.width << "x" << d.height;
}

INSTANTIATE_TEST_SUITE_P(Cases, ZoomFor,
                         ::testing::Values(Display{1280, 1024, 6},  // width decides
                                           Display{1920, 1080, 7},  // height decides
                                           Display{3840, 2160, 15},
                                           Display{800, 600, 4},
                                           Display{376, 288, 2},  // exactly twice the window, twice
                                           Display{375, 288, 1},  // one pixel too narrow
                                           Display{376, 287, 1},  // one pixel too low
                                           Display{188, 144, 1},
                                           Display{100, 50, 1},  // tiny displays still get a window
                                           Display{0, 0, 1},
                                           Display{-1, -1, 1}),  // size unknown
                         [](const auto& info) {
                             const Display& d = info.param;
                             return caseName("display " + std::to_string(d.width) + " by " + std::to_string(d.height));
                         });

}  // namespace
