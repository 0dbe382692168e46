// Replays in the core: what a game records plays back to the same end, at
// the game's pace, and a key during a replay gives the game back.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/game_core.h"
#include "platform/key_codes.h"
#include "tests/recorded_game.h"

namespace {

using namespace std::chrono_literals;

TEST(Replay, AFinishedGameHandsItsTokenAndPlaysBackToTheSameEnd) {
    const Recorded game = playAGame();
    ASSERT_EQ(game.tokens.size(), 1u);
    ASSERT_FALSE(game.tokens[0].empty());
    EXPECT_LT(game.tokens[0].size(), 2000u);
    const DecodedToken token = decodeReplay(game.tokens[0]);
    ASSERT_TRUE(token.replay) << tokenFaultLine(token);
    EXPECT_GT(token.replay->drawsBefore, 8u);  // two start-ups' draws and more

    GameCore watched;
    int handed = 0;
    watched.finished = [&](std::string_view) { ++handed; };
    auto now = kStart + 1h;
    watched.load(now);
    const CoreAnswer started = watched.play(*token.replay, now);
    EXPECT_EQ(started.changed.count, 1);
    EXPECT_TRUE(watched.replaying());
    // At the game's own pace: one tick per period, on the grid.
    ASSERT_TRUE(started.due);
    EXPECT_EQ(*started.due, now + kTickPeriod);
    EXPECT_EQ(runOut(watched, now), 1017);
    EXPECT_TRUE(watched.replayEnded());
    EXPECT_EQ(watched.picture(), game.picture);
    EXPECT_EQ(watched.state().score, game.state.score);
    EXPECT_EQ(watched.state().reel, game.state.reel);
    EXPECT_EQ(watched.state().pocketX, game.state.pocketX);
    EXPECT_EQ(watched.state().ballState, game.state.ballState);
    EXPECT_EQ(handed, 0);  // a replay is nobody's new game
}

// A key pressed while a replay plays (or after it) goes back to the title;
// its release reaches the game, so Up starts a game of one's own, recorded.
TEST(Replay, AKeyGoesBackToTheTitleAndUpStartsOnesOwnGame) {
    const Recorded game = playAGame();
    GameCore title;
    title.load(kStart);

    GameCore core;
    std::vector<std::string> tokens;
    core.finished = [&](std::string_view t) { tokens.emplace_back(t); };
    auto now = kStart;
    core.load(now);
    core.play(*decodeReplay(game.tokens.at(0)).replay, now);
    for (int i = 0; i < 100; ++i) core.tick(now = *core.due());
    core.keyUp(kKeyDown, 0, now);  // a release alone does nothing
    EXPECT_TRUE(core.replaying());
    const CoreAnswer back = core.keyDown(kKeyUp, 0, now);
    EXPECT_FALSE(core.replaying());
    EXPECT_FALSE(back.due);
    EXPECT_EQ(core.picture(), title.picture());
    core.keyUp(kKeyUp, 0, now);
    EXPECT_EQ(runOut(core, now), 1017);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_NE(tokens[0], game.tokens[0]);
}

// Keys beyond what a token carries: the game goes on, its token is empty.
TEST(Replay, AGameWithTooManyKeysHandsAnEmptyToken) {
    GameCore core;
    std::vector<std::string> tokens;
    core.finished = [&](std::string_view t) { tokens.emplace_back(t); };
    auto now = kStart;
    core.load(now);
    core.keyUp(kKeyUp, 0, now);
    for (int i = 0; i < 5000; ++i) core.keyDown(65, 0, now), core.keyUp(65, 0, now);
    EXPECT_EQ(runOut(core, now), 1017);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0], "");
}

}  // namespace
