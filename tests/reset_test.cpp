// The reset and the title screen: starting values, the random draws they
// take, and what start-up prints.
#include "tests/game_fixture.h"
#include "tests/case_name.h"

namespace {

struct ResetCase {
    double pocketR;
    std::array<double, 3> reelR;
    int pocket1;
    Trio reels;
    friend void PrintTo(const ResetCase& c, std::ostream* os) {
        *os << "pocket 1 at " << c.pocket1 << ", reels " << c.reels[0] << c.reels[1] << c.reels[2];
    }
};

class ResetTest : public GameTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetTest, GivesEveryVariableItsStartingValue) {
    const ResetCase& c = GetParam();
    // A game well under way, so every field has something to undo.
    s = {};
    s.score = 17;
    s.timeLeft = -0.02;
    s.pocketX = {33, 44, 55};
    s.pocketStep = {-1, 1, -1};
    s.reel = {8, 8, 8};
    s.reelSpin = 12;
    s.ballX = {84, 17, 9};
    s.ballY = {80, 73, 1};
    s.ballDX = {0, 0, 8};
    s.ballDY = {8, 0, 0};
    s.nextBall = 2;
    s.ballCharge = {4, 0, 9};
    s.ballState = {BallState::InFlight, BallState::Spent, BallState::Charging};
    s.rowMark = {1, 1, 0};

    form.randoms = {c.pocketR, c.reelR[0], c.reelR[1], c.reelR[2]};
    shoki(s, form);

    GameState want;
    want.timeLeft = 61;
    want.pocketX = {20, c.pocket1, 60};
    want.pocketStep = {1, -1, 1};
    want.reel = c.reels;
    want.ballX = {1, 1, 1};
    want.ballY = {60, 60, 60};
    EXPECT_EQ(state(), stateLine(want, form.interval));
    // Clears first, draws pocket 1 then the reels in order, and neither moves nor prints.
    EXPECT_EQ(form.log, (std::vector<std::string>{"clear", "random", "random", "random", "random"}));
}

INSTANTIATE_TEST_SUITE_P(Draws, ResetTest,
                         ::testing::Values(ResetCase{0, {0, 0, 0}, 20, {6, 6, 6}},
                                           ResetCase{0.5, {0, 0.5, 0.99}, 40, {6, 7, 8}},
                                           ResetCase{0.024, {0.3333, 0.34, 0.6666}, 20, {6, 7, 7}},
                                           ResetCase{0.025, {1.0 / 3, 2.0 / 3, 0.67}, 21, {7, 8, 8}},
                                           ResetCase{kJustUnderOne, {kJustUnderOne, 0.9, kJustUnderOne}, 59,
                                                     {8, 8, 8}}),
                         NameFromPrintTo());

TEST_F(GameTest, StartUpSeedsResetsAndPrintsTheTitleScreen) {
    form.randoms = {0.5, 0, 0.5, 0.99};
    Form_Load(s, form);

    const std::vector<std::string> head(form.log.begin(), form.log.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"seed", "clear", "random", "random", "random", "random",
                                              "persistent 1", "interval 0"}));
    EXPECT_EQ(form.interval, 0);
    EXPECT_EQ(s.nextBall, 0);
    EXPECT_EQ(s.ballState, (Trio{0, 0, 0}));

    ASSERT_EQ(form.prints.size(), 5u);
    const Printed& title = form.prints[0];
    EXPECT_EQ(title.text, "Miravolt");
    EXPECT_EQ((std::array{title.x, title.y, title.points}), (std::array{7, 5, 14}));
    EXPECT_TRUE(title.bold);
    EXPECT_EQ(title.colour, (Rgb{0, 255, 0}));

    // The prompts go under the title line at x 5, the credits from y 50 on,
    // each line under the one before: all plain white at size 8.
    const std::array<std::string, 4> texts{"↑KEY･･･START", "↓KEY･･･SHOT", "Miravolt ver 1.0", " 61 seconds, 3 balls"};
    const std::array<int, 4> xs{5, 5, 0, 0};
    const std::array<int, 4> ys{5 + 14, 5 + 14 + 8, 50, 58};
    for (std::size_t n = 0; n < 4; ++n) {
        const Printed& p = form.prints[n + 1];
        EXPECT_EQ(p.text, texts[n]);
        EXPECT_EQ(p.x, xs[n]) << p.text;
        EXPECT_EQ(p.y, ys[n]) << p.text;
        EXPECT_EQ(p.points, 8) << p.text;
        EXPECT_FALSE(p.bold) << p.text;
        EXPECT_EQ(p.colour, (Rgb{255, 255, 255})) << p.text;
    }
    // No sprite is touched: all stay below the visible area.
    for (const std::string& entry : form.log) EXPECT_NE(entry.rfind("move", 0), 0u) << entry;
}

}  // namespace
