// The keys of a Linux keyboard in the game's key codes (platform/key_codes.h),
// for both hosts: X11's keysyms and XKB's are the same numbers.
//
// Implements: a keysym (the symbol the keyboard's layout gives a key) as the
//   virtual key code the game's key handlers take: the arrows, letters and
//   digits, Space, Enter, Escape and F11; any other key as kKeyOther. The
//   shift mask from the modifiers that are active.
// Does not: read a keyboard (each host does). Plain C++.
#pragma once

#include <cstdint>

// Called for every key press and release, with its keysym.
int virtualKeyForKeysym(std::uint32_t keysym);

// The game's shift mask: 1 Shift, 2 Control, 4 Alt.
constexpr int shiftMaskOf(bool shift, bool control, bool alt) {
    return (shift ? 1 : 0) | (control ? 2 : 0) | (alt ? 4 : 0);
}
