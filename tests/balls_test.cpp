// The balls: up the launch lane, along the ceiling, down at the column their
// charge sets, out at the bottom, and back into the lane in turn.
#include <algorithm>

#include "tests/game_fixture.h"
#include "tests/case_name.h"

namespace {

struct FallCase {
    int charge;
    int column;
    friend void PrintTo(const FallCase& c, std::ostream* os) { *os << "charge " << c.charge << " falls at x " << c.column; }
};

class FallTest : public GameTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(FallTest, BallRisesRunsAlongTheCeilingAndFallsAtItsColumn) {
    const auto [charge, column] = GetParam();
    startGame();
    parkPockets(column >= 57);
    fire(charge);

    std::vector<Place> want;
    for (int y = 52; y >= 4; y -= 8) want.push_back({1, y});
    for (int x = 9; x <= std::min(column, 81); x += 8) want.push_back({x, 1});
    for (int y = 9; y <= 73; y += 8) want.push_back({column, y});
    want.push_back({column, 73});  // spent, and not the next ball: it stays there

    std::vector<Place> shown;
    for (std::size_t t = 0; t < want.size(); ++t) {
        tick();
        shown.push_back(form.bac[0]);
        if (shown.back().top < 73) {
            EXPECT_EQ(s.ballState[0], BallState::InFlight) << "tick " << t + 1;
            EXPECT_EQ(s.ballCharge[0], charge) << "tick " << t + 1;
        }
    }
    EXPECT_EQ(shown, want);
    EXPECT_EQ(s.ballState[0], BallState::Spent);
    EXPECT_EQ(s.ballCharge[0], 0);
    EXPECT_EQ((Trio{s.ballX[0], s.ballY[0], s.ballDX[0] + s.ballDY[0]}), (Trio{column, 73, 0}));
    EXPECT_EQ(s.score, 0) << "a parked pocket was hit";
}

INSTANTIATE_TEST_SUITE_P(Charges, FallTest,
                         ::testing::Values(FallCase{0, 17}, FallCase{1, 17}, FallCase{2, 25}, FallCase{3, 33},
                                           FallCase{4, 41}, FallCase{5, 57}, FallCase{6, 65}, FallCase{7, 73},
                                           FallCase{8, 84}, FallCase{9, 84}),
                         NameFromPrintTo());

TEST_F(GameTest, BallThatFallsOutAsTheNextBallIsBackInTheLaneAtOnce) {
    startGame();
    parkPockets(false);
    for (int n = 0; n < 3; ++n) fire(0);  // all three fly together; ball 0 is next again
    ASSERT_EQ(s.nextBall, 0);

    int ticks = 0;
    while (form.bac[0].top != 73 && ticks < 30) {
        tick();
        ++ticks;
    }
    ASSERT_EQ(ticks, 18);
    EXPECT_EQ(form.bac[0], (Place{17, 73}));  // shown at the bottom in this tick ...
    EXPECT_EQ(s.ballState, (Trio{BallState::Ready, BallState::Spent, BallState::Spent}));
    EXPECT_EQ((Trio{s.ballX[0], s.ballY[0], s.ballCharge[0]}), (Trio{1, 60, 0}));  // ... and ready for the next
    EXPECT_EQ((Trio{s.ballX[1], s.ballY[1], s.ballX[2]}), (Trio{17, 73, 17}));

    tick();
    EXPECT_EQ(form.bac[0], (Place{1, 60}));
    EXPECT_EQ(form.bac[1], (Place{17, 73}));
    press(kKeyDown);
    EXPECT_EQ(s.ballState[0], BallState::Charging);
}

}  // namespace
