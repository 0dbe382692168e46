// The software canvas: persistence, text boxes, clipping and sprite order.
#include <gtest/gtest.h>

#include "game/design.h"
#include "game/game_state.h"
#include "platform/canvas.h"

namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

class CanvasTest : public ::testing::Test {
protected:
    // Sprites parked off the surface, so only what a test draws shows.
    static SpriteSet parked() {
        SpriteSet set = form1Sprites();
        for (auto& s : set.designs) s.top = 100;
        return set;
    }
    Canvas canvas{parked()};

    Pixel at(int x, int y) const { return canvas.surface()[y * kSurfaceWidth + x]; }
    int countOf(Pixel p) const {
        int n = 0;
        for (Pixel q : canvas.surface()) n += q == p;
        return n;
    }
    void printAt(int x, int y, std::string_view s, Rgb colour = kRed, int points = 8) {
        canvas.cursor = {x, y, colour, points, false};
        canvas.print(s);
    }
};

TEST_F(CanvasTest, PrintAdvancesCursorByOneLine) {
    printAt(7, 5, "Miravolt", kRed, 14);
    EXPECT_EQ(canvas.cursor.x, 0);
    EXPECT_EQ(canvas.cursor.y, 21);
    printAt(14, 62, "TIM 61  SCO 0  ");
    EXPECT_EQ(canvas.cursor.y, 70);
}

TEST_F(CanvasTest, StatusLineAndReelDigitsStayInTheirBoxes) {
    printAt(14, 62, "TIM 61  SCO 0  ", kBlue);
    printAt(35, 3, "678", kRed, 14);
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x) {
            if (at(x, y) == toPixel(kBlue)) {
                EXPECT_TRUE(x >= 14 && x < 74 && y >= 62 && y < 70) << x << ',' << y;
            }
            if (at(x, y) == toPixel(kRed)) {
                EXPECT_TRUE(x >= 35 && x < 59 && y >= 3 && y < 20) << x << ',' << y;
            }
        }
    EXPECT_GT(countOf(toPixel(kBlue)), 0);
    EXPECT_GT(countOf(toPixel(kRed)), 0);
}

TEST_F(CanvasTest, ReprintedTextReplacesTheOld) {
    printAt(14, 62, "TIM 61  SCO 0  ");
    const int before = countOf(toPixel(kRed));
    printAt(14, 62, "TIM 60  SCO 12  ");
    printAt(14, 62, "TIM 61  SCO 0  ");
    EXPECT_EQ(countOf(toPixel(kRed)), before);

    printAt(88, 22, "<");
    EXPECT_GT(countOf(toPixel(kRed)), before);
    printAt(88, 22, "  ");
    EXPECT_EQ(countOf(toPixel(kRed)), before);
}

TEST_F(CanvasTest, DrawingPersistsUntilClear) {
    canvas.line(12, 15, 12, 80, kBlue);
    printAt(20, 30, "TIME OVER");
    canvas.line(0, 0, 3, 0, kBlue);
    EXPECT_EQ(countOf(toPixel(kBlue)), 57 + 4);  // y 15..71 of the guide line, x 0..3
    EXPECT_GT(countOf(toPixel(kRed)), 0);
    canvas.clear();
    EXPECT_EQ(countOf(0), kSurfaceWidth * kSurfaceHeight);
}

TEST_F(CanvasTest, EverythingClipsToTheSurface) {
    // Far past every edge: nothing is written outside, nothing crashes.
    printAt(90, 68, "TEXT PAST THE EDGE");
    printAt(-30, -5, "LEFT AND ABOVE");
    printAt(1000000, 1000000, "GONE");
    canvas.line(-50, 36, 200, 36, kBlue);
    canvas.line(47, -1000, 47, 1000, kBlue);
    EXPECT_EQ(at(0, 36), toPixel(kBlue));
    EXPECT_EQ(at(93, 36), toPixel(kBlue));
    EXPECT_EQ(at(47, 0), toPixel(kBlue));
    EXPECT_EQ(at(47, 71), toPixel(kBlue));
    EXPECT_GT(countOf(toPixel(kRed)), 0);

    Frame frame;
    canvas.move(SpriteKind::inp, 2, 85, 50);   // last column past the right edge
    canvas.move(SpriteKind::bac, 0, -5, -5);   // corner above-left
    canvas.move(SpriteKind::bac, 1, 90, 68);   // corner below-right
    canvas.compose(frame);
    EXPECT_EQ(frame[53 * kSurfaceWidth + 93], toPixel(kIndexColour[2]));  // pocket row 3, column 8
    EXPECT_EQ(frame[2 * kSurfaceWidth + 2], toPixel(kIndexColour[0]));
    EXPECT_EQ(frame[71 * kSurfaceWidth + 93], toPixel(kIndexColour[1]));
}

TEST_F(CanvasTest, SpritesAreOpaqueAboveTextAndLines) {
    printAt(20, 22, "XXXXXXXX");
    canvas.line(0, 25, 93, 25, kBlue);
    canvas.move(SpriteKind::inp, 0, 20, 20);
    Frame frame;
    canvas.compose(frame);
    const SpriteSet sprites = form1Sprites();
    const SpritePicture& pocket = sprites.designs[0].picture;
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x)
            EXPECT_EQ(frame[(20 + y) * kSurfaceWidth + 20 + x], toPixel(pocket[y * kSpriteSize + x])) << x << ',' << y;
    // The black inside the IN letters hides the line beneath it too.
    EXPECT_EQ(frame[25 * kSurfaceWidth + 22], 0u);
    EXPECT_EQ(canvas.surface()[25 * kSurfaceWidth + 22], toPixel(kBlue));
    // The surface beneath is untouched and shows again when the sprite leaves.
    canvas.move(SpriteKind::inp, 0, 20, 100);
    canvas.compose(frame);
    EXPECT_EQ(frame, canvas.surface());
}

TEST_F(CanvasTest, BallsShowAbovePocketsAndBallZeroOnTop) {
    canvas.move(SpriteKind::inp, 1, 40, 35);
    canvas.move(SpriteKind::bac, 2, 40, 35);
    canvas.move(SpriteKind::bac, 0, 1, 60);
    canvas.move(SpriteKind::bac, 1, 1, 60);
    Frame frame;
    canvas.compose(frame);
    EXPECT_EQ(frame[40 * kSurfaceWidth + 45], toPixel(kIndexColour[2]));
    EXPECT_EQ(frame[65 * kSurfaceWidth + 5], toPixel(kIndexColour[0]));
}

// The canvas draws the sprites the design gives, in the design's order,
// and ignores moves of sprites it does not have.
TEST_F(CanvasTest, SpritesFollowTheDesignsCountAndOrder) {
    SpriteSet two = parked();
    two.perFamily = 1;
    two.designs = {two.designs[0], two.designs[3]};  // inp(0) and bac(0)
    for (const std::vector<int>& order : {std::vector<int>{0, 1}, std::vector<int>{1, 0}}) {
        two.drawOrder = order;
        Canvas c{two};
        c.move(SpriteKind::inp, 0, 40, 35);
        c.move(SpriteKind::bac, 0, 40, 35);
        c.move(SpriteKind::bac, 1, 0, 0);  // no such sprite
        Frame frame;
        c.compose(frame);
        EXPECT_EQ(frame[0], 0u) << "a sprite the design lacks was drawn";
        // The one drawn last covers the other wherever their pixels differ.
        const SpritePicture& last = two.designs[static_cast<std::size_t>(order.back())].picture;
        for (int y = 0; y < kSpriteSize; ++y)
            for (int x = 0; x < kSpriteSize; ++x)
                ASSERT_EQ(frame[(35 + y) * kSurfaceWidth + 40 + x], toPixel(last[y * kSpriteSize + x])) << x << ',' << y;
    }
}

}  // namespace

// Only the characters the game prints are built in; anything else, and bytes
// that are not UTF-8 at all, show as "?" in the same box.
TEST_F(CanvasTest, CharactersOutsideTheBuiltInSetShowAsQuestionMarks) {
    Canvas expected{parked()};
    expected.cursor = {5, 30, kRed, 8, false};
    expected.print("A?B??C");
    printAt(5, 30, "A\u00e9B\u5149\xff" "C");
    EXPECT_EQ(canvas.surface(), expected.surface());
    EXPECT_EQ(canvas.cursor.y, expected.cursor.y);
}

// The title's arrows and dots are in the set, not stand-ins.
TEST_F(CanvasTest, TitleArrowsAndDotsAreRealGlyphs) {
    for (std::string_view s : {"\u2191", "\u2193", "\uff65"}) {
        Canvas standIn{parked()};
        standIn.cursor = {5, 30, kRed, 8, false};
        standIn.print("?");
        canvas.clear();
        printAt(5, 30, s);
        EXPECT_NE(canvas.surface(), standIn.surface()) << s;
    }
}
