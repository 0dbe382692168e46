/*
 * Draws reel digits, runs a spin that ends with a 9-point bonus when all three digits match, and
 * prints the digits at the top.
 */
#include <cmath>
#include <string>

#include "game/steps.h"

int drawReelDigit(FormEngine& form) {
    // Example: a draw of 0.5 gives floor(1.5) + 6, which is 7.
    return static_cast<int>(std::floor(form.nextRandom() * 3)) + 6;
}

void reelSpinStep(GameState& s, FormEngine& form, int i) {
    if (s.reelSpin <= 0) return;
    s.reel[i] = drawReelDigit(form);
    // Every draw of any reel counts, three per tick, so a spin started at 1 ends at the call that
    // reaches 51, about 17 ticks later.
    ++s.reelSpin;
    if (s.reelSpin <= 50) return;

    // The spin is over: only the digits standing now decide the bonus.
    s.reelSpin = 0;
    if (s.reel[0] == s.reel[1] && s.reel[0] == s.reel[2]) s.score += 9;
    for (int k = 0; k < 3; ++k) {
        s.rowMark[k] = 0;
        form.setCurrentX(88);
        form.setCurrentY(pocketRow(k) + 2);
        form.setFontSize(8);
        // Two spaces cover the "<" markers that hitTest printed at the same place.
        form.print("  ");
    }
}

void reelDisplay(const GameState& s, FormEngine& form) {
    form.setCurrentX(35);
    form.setCurrentY(3);
    form.setFontSize(14);
    std::string digits;
    for (int d : s.reel) digits += static_cast<char>('0' + d);
    form.print(digits);
}
