// SDL's keyboard events in the game's key codes.
//
// Implements: SDL keycodes to the game's virtual key codes (37 Left, 38 Up,
//   39 Right, 40 Down, A-Z 65-90, 0-9 48-57, space 32, return 13, escape
//   27, F11 122; every other key 0) and SDL's modifier bits to the shift mask (1 Shift,
//   2 Ctrl, 4 Alt).
// Does not: read events or call the game. Raw SDL keycodes never reach the
//   game: '&' and '(' are 38 and 40 there, the game's Up and Down.
#pragma once

#include <SDL2/SDL_keycode.h>

// Called by the window host for every SDL_KEYDOWN (auto-repeats too) and SDL_KEYUP.
int virtualKeyFor(SDL_Keycode key);
int shiftMaskFor(Uint16 mod);
