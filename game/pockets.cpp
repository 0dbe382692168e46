#include <cstdlib>

#include "game/steps.h"

void pocketStep(GameState& s, FormEngine& form, int i) {
    // Turns only after going one pixel past a bound: the edge stays in 14..85.
    if (s.pocketX[i] < 15) s.pocketStep[i] = std::abs(s.pocketStep[i]);
    if (s.pocketX[i] > 84) s.pocketStep[i] = -std::abs(s.pocketStep[i]);
    s.pocketX[i] += s.pocketStep[i];
    form.move(SpriteKind::inp, i, s.pocketX[i], pocketRow(i));
}
