/*
 * A Down press arms the lane's next ball, and its release fires it upward and moves the lane on to
 * the next index. An Up release starts Timer1 and resets the game.
 */
#include "game/form1.h"

void Form_KeyDown(GameState& s, FormEngine&, int keyCode, int) {
    // Auto-repeat lands here too; only a Ready ball starts charging.
    if (keyCode == kKeyDown && s.ballState[s.nextBall] == BallState::Ready)
        s.ballState[s.nextBall] = BallState::Charging;
}

void Form_KeyUp(GameState& s, FormEngine& form, int keyCode, int) {
    // A release with the next ball not Charging leaves nextBall as it was.
    if (keyCode == kKeyDown && s.ballState[s.nextBall] == BallState::Charging) {
        s.ballDY[s.nextBall] = -8;
        s.ballState[s.nextBall] = BallState::InFlight;
        s.nextBall = (s.nextBall + 1) % 3;
    }
    if (keyCode == kKeyUp) {
        form.setPersistent(true);
        form.setInterval(1);
        shoki(s, form);
    }
}
