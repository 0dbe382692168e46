// Pocket hits and the reel spin: the reach of a pocket, the row markers,
// the 50 draws of a spin in turn, and the bonus of the last digits.
#include "tests/game_fixture.h"
#include "tests/case_name.h"

namespace {

struct ReachCase {
    int dx;      // ball x minus pocket x, both as they stand at the test
    int shownY;  // where the falling ball shows, against row 0 at y 20
    bool hit;
    friend void PrintTo(const ReachCase& c, std::ostream* os) {
        *os << "dx " << c.dx << ", ball at y " << c.shownY << (c.hit ? ": hit" : ": miss");
    }
};

class ReachTest : public GameTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachTest, PocketTakesABallWithinSixAcrossAndFourDown) {
    const ReachCase c = GetParam();
    startGame();
    parkPockets(true);
    s.pocketX[0] = 50 - c.dx - 1;  // moves one right before ball 0 is tested
    falling(0, 50, c.shownY - 8);
    tick();
    EXPECT_EQ(s.score, c.hit ? 1 : 0);
    EXPECT_EQ(s.ballState[0], c.hit ? BallState::Spent : BallState::InFlight);
}

INSTANTIATE_TEST_SUITE_P(Edges, ReachTest,
                         ::testing::Values(ReachCase{6, 17, true}, ReachCase{-6, 17, true}, ReachCase{7, 17, false},
                                           ReachCase{-7, 17, false}, ReachCase{0, 24, true}, ReachCase{0, 16, true},
                                           ReachCase{0, 25, false}, ReachCase{0, 15, false},
                                           ReachCase{6, 24, true}, ReachCase{-7, 25, false}),
                         NameFromPrintTo());

struct ColourCase {
    int ball;
    int pocket;
    friend void PrintTo(const ColourCase& c, std::ostream* os) { *os << "ball " << c.ball << " in pocket " << c.pocket; }
};

class ColourTest : public GameTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, EveryHitScoresAndOnlyItsOwnColourMarksTheRow) {
    const auto [i, j] = GetParam();
    startGame();
    parkPockets(true);
    s.pocketX[j] = 50;
    s.nextBall = i;
    falling(i, 52, pocketRow(j) - 3 - 8);
    tick();

    EXPECT_EQ(s.score, 1);
    EXPECT_EQ(form.bac[i], (Place{52, pocketRow(j) - 3}));
    EXPECT_EQ(s.reelSpin, 0);
    EXPECT_EQ((Trio{s.ballState[i], s.ballY[i], s.ballCharge[i]}), (Trio{BallState::Spent, 80, 0}));
    EXPECT_EQ(s.ballDX[i] | s.ballDY[i], 0);
    Trio marks{};
    marks[i] = i == j;
    EXPECT_EQ(s.rowMark, marks);
    for (int k = 0; k < 3; ++k) {
        const auto texts = form.textsAt(88, 15 * k + 22);
        EXPECT_EQ(texts, (k == i && i == j ? std::vector<std::string>{"<"} : std::vector<std::string>{})) << k;
    }
    for (const Printed& p : form.prints) EXPECT_TRUE(p.text != "<" || p.points == 8);

    // The hit came after the recycle rule: back in the lane a tick later.
    tick();
    EXPECT_EQ((Trio{s.ballState[i], s.ballX[i], s.ballY[i]}), (Trio{BallState::Ready, 1, 60}));
}

INSTANTIATE_TEST_SUITE_P(AllPairs, ColourTest,
                         ::testing::Values(ColourCase{0, 0}, ColourCase{0, 1}, ColourCase{0, 2}, ColourCase{1, 0},
                                           ColourCase{1, 1}, ColourCase{1, 2}, ColourCase{2, 0}, ColourCase{2, 1},
                                           ColourCase{2, 2}),
                         NameFromPrintTo());

TEST_F(GameTest, BallMeetsLaterPocketsBeforeTheyMove) {
    // Pocket 1 stands 7 from the ball and closes in by one in this tick: it
    // takes balls 1 and 2, tested after it moved, but not ball 0.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        startGame();
        parkPockets(true);
        s.pocketX[1] = 57;
        s.pocketStep[1] = -1;
        falling(i, 50, 25);
        tick();
        EXPECT_EQ(s.score, i == 0 ? 0 : 1);
        EXPECT_EQ(s.rowMark[1], i == 1 ? 1 : 0);
    }
}

// Ball 2 lands in its own pocket with rows 0 and 1 marked: the spin starts.
class SpinTest : public GameTest {
protected:
    void startSpinWithBall2() {
        startGame();
        parkPockets(true);
        s.rowMark = {1, 1, 0};
        s.pocketX[2] = 50;
        falling(2, 52, 41);
    }
};

struct BonusCase {
    const char* name;
    std::array<int, 50> digits;  // the digit of each draw, in order
    int score;                   // 1 for the hit, 9 more for equal digits at the end
    friend void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }
};

std::array<int, 50> digitsOf(int (*digit)(int k)) {
    std::array<int, 50> d{};
    for (int k = 0; k < 50; ++k) d[static_cast<std::size_t>(k)] = digit(k);
    return d;
}

class BonusTest : public SpinTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusTest, SpinDrawsFiftyTimesInTurnAndPaysOnTheLastDigits) {
    const BonusCase& c = GetParam();
    startSpinWithBall2();
    for (int d : c.digits) form.randoms.push_back(forDigit(d));

    // The reels as each index step must show them: reel 2 first, in the tick
    // of the hit, then 0, 1, 2 in every tick until the 50th draw.
    Trio reels = s.reel;
    std::vector<std::string> want;
    std::size_t drawn = 0;
    for (int t = 0; t < 19; ++t)
        for (int i = 0; i < 3; ++i) {
            if ((t > 0 || i == 2) && drawn < c.digits.size()) reels[i] = c.digits[drawn++];
            want.push_back({char('0' + reels[0]), char('0' + reels[1]), char('0' + reels[2])});
        }

    tick();
    EXPECT_EQ(s.reelSpin, 2);
    EXPECT_EQ(s.rowMark, (Trio{1, 1, 1}));
    tick(16);
    EXPECT_EQ(s.reelSpin, 50);
    EXPECT_EQ(s.score, 1);
    form.log.clear();
    tick();  // the 50th draw, at index 0
    EXPECT_EQ(s.reelSpin, 0);
    EXPECT_EQ(s.score, c.score);
    EXPECT_EQ(s.rowMark, (Trio{0, 0, 0}));
    const std::vector<std::string> end(form.log.begin() + 4, form.log.begin() + 8);
    EXPECT_EQ(end, (std::vector<std::string>{"random", "print 88 22   ", "print 88 37   ", "print 88 52   "}));

    tick();  // no more draws: the fake fails on one
    EXPECT_EQ(form.textsAt(35, 3), want);
    EXPECT_EQ(form.textsAt(14, 62).back(), "TIM 59  SCO " + std::to_string(c.score) + "  ");
}

INSTANTIATE_TEST_SUITE_P(
    Digits, BonusTest,
    ::testing::Values(BonusCase{"EqualAtTheEnd", digitsOf([](int k) { return k < 47 ? 6 + k % 3 : 8; }), 10},
                      BonusCase{"EqualOnlyBefore", digitsOf([](int k) { return k < 49 ? 7 : 8; }), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpinTest, OwnColourHitDuringASpinStartsItAfresh) {
    startSpinWithBall2();
    form.randoms.assign(13 + 50, 0.5);
    tick(4);  // 1 + 9 draws

    falling(1, 50, 9);  // another colour: scores, leaves the spin alone
    s.pocketX[0] = 49;
    tick();
    EXPECT_EQ(s.score, 2);
    EXPECT_EQ(s.reelSpin, 14);  // 13 draws so far

    falling(0, 50, 9);  // its own colour: the marks are all set, so the spin restarts
    s.pocketX[0] = 49;
    form.prints.clear();
    tick();
    EXPECT_EQ(s.score, 3);
    EXPECT_EQ(s.reelSpin, 4);
    EXPECT_EQ(form.textsAt(88, 22), (std::vector<std::string>{"<"}));

    tick(15);
    EXPECT_EQ(s.reelSpin, 49);
    tick();
    EXPECT_EQ(s.reelSpin, 0);
    EXPECT_EQ(form.draws, 13 + 50);
    EXPECT_EQ(s.score, 3 + 9);  // every draw gave 7
}

}  // namespace
