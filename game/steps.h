// The per-index steps of a tick, in the order Timer1_Timer calls them.
#pragma once

#include "game/game_state.h"

// Bounce between 14 and 85, advance one pixel, move inp(i).
void pocketStep(GameState& s, FormEngine& form, int i);

// Charge, advance, move bac(i), then the top, drop, right-wall, bottom and
// recycle rules, which shape the next tick only.
void ballStep(GameState& s, FormEngine& form, int i);

// Ball i against pockets 0, 1, 2 as they stand now.
void hitTest(GameState& s, FormEngine& form, int i);

// One draw of reel i while a spin runs; ends the spin after 50 draws.
void reelSpinStep(GameState& s, FormEngine& form, int i);

// The three reel digits at the top of the field.
void reelDisplay(const GameState& s, FormEngine& form);

// A fresh reel digit: 6, 7 or 8.
int drawReelDigit(FormEngine& form);
