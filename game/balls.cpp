#include "game/steps.h"

void ballStep(GameState& s, FormEngine& form, int i) {
    if (s.ballState[i] == BallState::Charging) ++s.ballCharge[i];
    s.ballX[i] += s.ballDX[i];
    s.ballY[i] += s.ballDY[i];
    form.move(SpriteKind::bac, i, s.ballX[i], s.ballY[i]);

    // The rules below shape the next tick; later rules override earlier ones.
    if (s.ballY[i] < 5) {  // reached the ceiling: run right along it
        s.ballY[i] = 1;
        s.ballDX[i] = 8;
        s.ballDY[i] = 0;
    }
    if (s.ballState[i] == BallState::InFlight && s.ballX[i] > 15 &&
        s.ballX[i] > 10 * s.ballCharge[i]) {  // past its column: drop
        s.ballDX[i] = 0;
        s.ballDY[i] = 8;
    }
    if (s.ballX[i] > 80) {  // right wall
        s.ballX[i] = 84;
        s.ballDX[i] = 0;
        s.ballDY[i] = 8;
    }
    if (s.ballY[i] > 70) {  // fell out at the bottom
        s.ballState[i] = BallState::Spent;
        s.ballCharge[i] = 0;
        s.ballDX[i] = 0;
        s.ballDY[i] = 0;
    }
    if (s.ballState[i] == BallState::Spent && s.nextBall == i) {  // back in the lane
        s.ballState[i] = BallState::Ready;
        s.ballX[i] = 1;
        s.ballY[i] = 60;
    }
}
