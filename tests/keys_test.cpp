// The key handlers: Down charges and fires the next ball, the release of Up
// starts a game at any time, every other key does nothing.
#include <climits>

#include "tests/game_fixture.h"

namespace {

TEST_F(GameTest, DownChargesOnPressAndFiresOnRelease) {
    startGame();
    press(kKeyDown);
    EXPECT_EQ(s.ballState[0], BallState::Charging);
    const std::string charging = state();
    for (int n = 0; n < 5; ++n) press(kKeyDown);  // key repeat
    EXPECT_EQ(state(), charging);

    tick(2);
    press(kKeyDown);
    EXPECT_EQ(s.ballCharge[0], 2);
    release(kKeyDown);
    EXPECT_EQ(s.ballState, (Trio{BallState::InFlight, BallState::Ready, BallState::Ready}));
    EXPECT_EQ(s.ballDY[0], -8);
    EXPECT_EQ(s.ballDX[0], 0);
    EXPECT_EQ(s.nextBall, 1);
    // Only the ticks asked anything of the window.
    for (const std::string& entry : form.log) EXPECT_NE(entry.rfind("interval", 0), 0u) << entry;
}

TEST_F(GameTest, FiringAdvancesTheNextBallRoundTheThree) {
    startGame();
    for (int n : {0, 1, 2, 0}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(s.nextBall, n);
        s.ballState[n] = BallState::Ready;
        press(kKeyDown);
        release(kKeyDown);
        EXPECT_EQ(s.ballState[n], BallState::InFlight);
        EXPECT_EQ(s.ballDY[n], -8);
        EXPECT_EQ(s.nextBall, (n + 1) % 3);
    }
}

TEST_F(GameTest, DownDoesNothingUnlessTheNextBallIsReadyOrCharging) {
    startGame();
    // A release without a press, then a press and a release while the next
    // ball is still out of play.
    for (int st : {BallState::Ready, BallState::InFlight, BallState::Spent}) {
        SCOPED_TRACE(st);
        s.nextBall = 1;
        s.ballState[1] = st;
        if (st == BallState::Ready) {
            const std::string before = state();
            release(kKeyDown);
            EXPECT_EQ(state(), before);
            continue;
        }
        const std::string before = state();
        press(kKeyDown);
        release(kKeyDown);
        EXPECT_EQ(state(), before);
    }
    EXPECT_TRUE(form.log.empty());
}

TEST_F(GameTest, OtherKeysDoNothing) {
    startGame();
    for (int charging : {0, 1}) {
        s.ballState[0] = charging ? BallState::Charging : BallState::Ready;
        for (int key : {0, 37, 39, 41, -1, -40, INT_MAX, INT_MIN, 40 + 256}) {
            SCOPED_TRACE(key);
            const std::string before = state();
            press(key);
            release(key);
            EXPECT_EQ(state(), before);
        }
        // Up acts on its release only.
        const std::string before = state();
        press(kKeyUp);
        EXPECT_EQ(state(), before);
    }
    EXPECT_TRUE(form.log.empty());
}

TEST_F(GameTest, UpRestartsAGameAtOnceAndTheTicksGoOn) {
    startGame();
    fire(3);
    tick(40);
    s.score = 5;
    s.rowMark = {1, 0, 0};
    form.log.clear();
    form.randoms = {0.5, 0, 0.5, 0.99};
    release(kKeyUp);
    EXPECT_EQ(form.log, (std::vector<std::string>{"persistent 1", "interval 1", "clear", "random", "random", "random",
                                                  "random"}));
    EXPECT_EQ(state(), "state score=0 timeLeft=61 pocketX=20,40,60 pocketStep=1,-1,1 reel=6,7,8 reelSpin=0 "
                       "ballX=1,1,1 ballY=60,60,60 ballDX=0,0,0 ballDY=0,0,0 nextBall=0 ballCharge=0,0,0 "
                       "ballState=0,0,0 rowMark=0,0,0 interval=1");
    tick();
    EXPECT_EQ(form.textsAt(14, 62).back(), "TIM 61  SCO 0  ");
    EXPECT_EQ(form.interval, 1);
}

TEST_F(GameTest, KeysOnTheTitleScreenChangeTheStateOnly) {
    form.randoms = {0.5, 0, 0.5, 0.99};
    Form_Load(s, form);
    form.log.clear();
    press(kKeyDown);
    release(kKeyDown);
    EXPECT_EQ(s.ballState[0], BallState::InFlight);
    EXPECT_EQ(s.nextBall, 1);
    EXPECT_TRUE(form.log.empty());  // nothing moves or prints, the timer stays stopped
    EXPECT_EQ(form.interval, 0);

    form.randoms = {0.5, 0, 0.5, 0.99};
    release(kKeyUp);  // the first game undoes it
    EXPECT_EQ(s.ballState, (Trio{0, 0, 0}));
    EXPECT_EQ(s.nextBall, 0);
    EXPECT_EQ(form.interval, 1);
}

}  // namespace
