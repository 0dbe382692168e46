// Form1: the game window's event handlers.
//
// The platform calls these one at a time on its only thread: Form_Load once
// when the window is created, the key handlers for every press (repeated
// while held) and release, Timer1_Timer for every tick while the interval is
// not 0. Each reads and changes the one GameState in place.
#pragma once

#include "game/game_state.h"

void Form_Load(GameState& s, FormEngine& form);
void Form_KeyDown(GameState& s, FormEngine& form, int keyCode, int shift);
void Form_KeyUp(GameState& s, FormEngine& form, int keyCode, int shift);
void Timer1_Timer(GameState& s, FormEngine& form);

// Reset: clears the picture and gives every variable its starting value.
void shoki(GameState& s, FormEngine& form);
