// X11's key events in the game's key codes.
//
// Implements: keysyms (the key's unshifted symbol) to the game's virtual key
//   codes (37 Left, 38 Up, 39 Right, 40 Down, A-Z 65-90, 0-9 48-57, space
//   32, Return and keypad Enter 13, Escape 27, F11 122; every other key 0),
//   and the event's modifier state to the shift mask (1 Shift, 2 Ctrl, 4 Alt).
// Does not: read events or call the game.
#pragma once

#include <X11/X.h>

// Called by the X11 host for every KeyPress (auto-repeats too) and KeyRelease.
int virtualKeyForKeysym(KeySym sym);
int shiftMaskForState(unsigned state);
