/*
 * Scores ball i against every pocket it is close to: within 6 pixels across and 4 down it scores
 * one and is spent. Landing in its own pocket also marks that row, and marking all three rows
 * starts a reel spin.
 */
#include <cstdlib>

#include "game/steps.h"

void hitTest(GameState& s, FormEngine& form, int i) {
    for (int j = 0; j < 3; ++j) {
        // Example: ball at x 30, y 34 and pocket 1 at x 25 on row 35 give differences 5 and 1, so
        // it counts.
        if (std::abs(s.ballX[i] - s.pocketX[j]) >= 7 || std::abs(s.ballY[i] - pocketRow(j)) >= 5)
            continue;
        ++s.score;
        s.ballY[i] = 80;  // out of sight, so no later pocket can take it
        s.ballState[i] = BallState::Spent;
        s.ballCharge[i] = 0;
        s.ballDX[i] = 0;
        s.ballDY[i] = 0;
        if (j == i) {
            form.setCurrentX(88);
            form.setCurrentY(pocketRow(i) + 2);
            form.setFontSize(8);
            form.print("<");
            s.rowMark[i] = 1;
            if (s.rowMark[0] == 1 && s.rowMark[1] == 1 && s.rowMark[2] == 1) s.reelSpin = 1;
        }
    }
}
