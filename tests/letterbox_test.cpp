// The picture in a window of any size: the largest whole zoom that fits,
// centred, drawn block by block and cut at the window's edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/letterbox.h"
#include "tests/case_name.h"

namespace {

struct Window {
    int width, height;
    Letterbox box;
};

class LetterboxFor : public ::testing::TestWithParam<Window> {};

TEST_P(LetterboxFor, LargestWholeZoomCentred) {
    const Window& w = GetParam();
    EXPECT_EQ(letterboxFor(w.width, w.height), w.box) << w.width << "x" << w.height;
}

INSTANTIATE_TEST_SUITE_P(Cases, LetterboxFor,
                         ::testing::Values(Window{564, 432, {6, 0, 0, 564, 432}},  // the size it was made at
                                           Window{1000, 500, {6, 218, 34, 564, 432}},  // height decides
                                           Window{300, 700, {3, 9, 242, 282, 216}},    // width decides
                                           Window{657, 503, {6, 46, 35, 564, 432}},    // one short of zoom 7
                                           Window{658, 504, {7, 0, 0, 658, 504}},
                                           Window{95, 73, {1, 0, 0, 94, 72}},  // odd remainders round down
                                           Window{3840, 2160, {30, 510, 0, 2820, 2160}},
                                           Window{50, 40, {1, -22, -16, 94, 72}},  // too small: its middle
                                           Window{0, 0, {1, -47, -36, 94, 72}}),
                         [](const auto& info) {
                             const Window& w = info.param;
                             return caseName("window " + std::to_string(w.width) + " by " + std::to_string(w.height));
                         });

// A canvas whose every pixel differs from its neighbours, so a block drawn
// from the wrong canvas pixel shows.
Frame numbered() {
    Frame frame{};
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<Pixel>(i + 1);
    return frame;
}

constexpr Pixel kUntouched = 0xDEADBEEF;

// What the window should hold at (x, y): the canvas pixel under it, or the
// untouched memory around the picture.
Pixel expected(const Frame& frame, const Letterbox& box, int x, int y) {
    const int cx = x - box.left;
    const int cy = y - box.top;
    if (cx < 0 || cy < 0 || cx >= box.width || cy >= box.height) return kUntouched;
    return frame[(cy / box.zoom) * kSurfaceWidth + cx / box.zoom];
}

TEST(DrawLetterboxed, EveryWindowPixelFromItsCanvasPixelAndNothingAround) {
    const Frame frame = numbered();
    for (const auto& [width, height] : {std::pair{300, 260}, {564, 432}, {200, 700}, {60, 50}, {94, 71}}) {
        const Letterbox box = letterboxFor(width, height);
        const int pitch = width + 3;  // rows of a surface may be longer than the window
        std::vector<Pixel> memory(static_cast<std::size_t>(pitch) * height, kUntouched);
        drawLetterboxed(frame, box, {memory.data(), pitch, width, height});
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < pitch; ++x) {
                const Pixel want = x < width ? expected(frame, box, x, y) : kUntouched;
                if (memory[static_cast<std::size_t>(y) * pitch + x] != want && ++wrong <= 3)
                    ADD_FAILURE() << width << "x" << height << " at (" << x << ", " << y << ")";
            }
        EXPECT_EQ(wrong, 0) << width << "x" << height;
    }
}

// A changed rectangle redrawn over the old picture: inside its blocks the
// window holds the new picture, everywhere else what it held, and the blocks
// are exactly onScreen's rectangle, cut where the window cuts the picture.
TEST(DrawLetterboxed, ARectangleRedrawsItsBlocksOnly) {
    const Frame before{};
    const Frame after = numbered();
    const PictureRect parts[] = {{0, 0, 1, 1}, {40, 30, 10, 7}, {90, 60, 4, 12}, kWholePicture};
    for (const auto& [width, height] : {std::pair{564, 432}, {700, 500}, {60, 50}}) {
        const Letterbox box = letterboxFor(width, height);
        for (const PictureRect& part : parts) {
            std::vector<Pixel> memory(static_cast<std::size_t>(width) * height, kUntouched);
            const PixelTarget target{memory.data(), width, width, height};
            drawLetterboxed(before, box, target);
            drawLetterboxed(after, box, target, part);
            const ScreenRect drawn = onScreen(box, part, width, height);
            int wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const int cx = (x - box.left) / box.zoom;
                    const int cy = (y - box.top) / box.zoom;
                    const bool inPart = x >= box.left && y >= box.top && cx >= part.x && cx < part.x + part.width &&
                                        cy >= part.y && cy < part.y + part.height;
                    const bool inDrawn =
                        x >= drawn.x && x < drawn.x + drawn.width && y >= drawn.y && y < drawn.y + drawn.height;
                    const Pixel want = expected(inPart ? after : before, box, x, y);
                    if ((memory[static_cast<std::size_t>(y) * width + x] != want || inPart != inDrawn) && ++wrong <= 3)
                        ADD_FAILURE() << width << "x" << height << " part " << part.x << ',' << part.y << " at (" << x
                                      << ", " << y << ")";
                }
            EXPECT_EQ(wrong, 0);
        }
    }
    // Outside the window altogether: nothing to draw or send.
    EXPECT_TRUE(onScreen(letterboxFor(60, 50), {0, 0, 10, 10}, 60, 50).empty());
}

}  // namespace
