/*
 * Gives every game variable its starting value: 61 seconds, balls waiting in the lane, and pockets
 * 0 and 2 at 20 and 60.
 */
#include <cmath>

#include "game/form1.h"
#include "game/steps.h"

void shoki(GameState& s, FormEngine& form) {
    form.clear();
    s.score = 0;
    s.timeLeft = 61;
    s.nextBall = 0;
    s.reelSpin = 0;
    // Pocket 1 takes the first random draw and reels 0, 1 and 2 the next three, so the seed fixes
    // all four.
    s.pocketX = {20, static_cast<int>(std::floor(form.nextRandom() * 40)) + 20, 60};
    s.pocketStep = {1, -1, 1};
    for (int k = 0; k < 3; ++k) {
        s.ballX[k] = 1;
        s.ballY[k] = 60;
        s.ballCharge[k] = 0;
        s.ballState[k] = BallState::Ready;
        s.ballDX[k] = 0;
        s.ballDY[k] = 0;
        s.rowMark[k] = 0;
        s.reel[k] = drawReelDigit(form);
    }
}
