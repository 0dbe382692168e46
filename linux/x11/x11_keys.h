// X11's key events in the game's key codes.
//
// Implements: the event's modifier state to the shift mask (1 Shift, 2
//   Ctrl, 4 Alt); keysyms to the game's codes are the Linux hosts' shared
//   virtualKeyForKeysym (linux/keysym_keys.h).
// Does not: read events or call the game.
#pragma once

#include <X11/X.h>

// Called by the X11 host for every KeyPress (auto-repeats too) and KeyRelease.
int shiftMaskForState(unsigned state);
