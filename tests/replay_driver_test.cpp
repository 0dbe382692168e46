// The driver's `replay TOKEN`: a game recorded by the core ends in the
// driver in the same picture and state; a bad token is the driver's error
// line with status 2.
#include <sstream>

#include "tests/headless_run.h"
#include "tests/recorded_game.h"
#include "tests/rgb_picture.h"
#include "tools/state_line.h"

namespace {

TEST_F(HeadlessTest, ReplayEndsInTheRecordedGamesPicture) {
    const Recorded game = playAGame();
    ASSERT_EQ(game.tokens.size(), 1u);
    const std::string png = (dir / "end.png").string();
    // Values queued before are the script's, not the game's: a replay does not take them.
    const HeadlessRun r = run("random 0.5 0.5\nload\nreplay " + game.tokens[0] + "\nstate\nframe " + png + "\ntick\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string state = stateLine(game.state, 0) + "\n";
    EXPECT_EQ(r.out, state + state);  // over at TIME OVER: no tick runs after it
    const Surface got = loadRgb(png);
    ASSERT_TRUE(got) << IMG_GetError();
    int differ = 0;
    for (int y = 0; y < kSurfaceHeight; ++y)
        for (int x = 0; x < kSurfaceWidth; ++x) differ += pixelAt(*got, x, y) != game.picture[y * kSurfaceWidth + x];
    EXPECT_EQ(differ, 0);
}

}  // namespace
