// WindowKeys: the keys the desktop windows keep for themselves.
//
// Implements: F11 and Alt+Enter toggle fullscreen, and Escape leaves it;
//   the game acts on none of these keys, so taking their presses changes
//   nothing in play. Every other press, and every release, goes to the game.
// Does not: change the window (each host does, with its system's calls).
//   Shared by the desktop hosts; plain C++.
#pragma once

#include "platform/key_codes.h"

// Virtual key codes of the keys below, the same in every host.
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEscape = 27;
inline constexpr int kKeyF11 = 122;
// The shift mask's Alt bit, as the key handlers receive it.
inline constexpr int kShiftAlt = 4;

enum class WindowKey { Game, ToggleFullscreen, LeaveFullscreen };

// Called by the desktop hosts for every key press (auto-repeats too, which
// change nothing but are kept from the game as well), with the game's key
// code, the shift mask and whether the window is fullscreen now.
constexpr WindowKey windowKeyFor(int code, int shift, bool fullscreen) {
    if (code == kKeyF11) return WindowKey::ToggleFullscreen;
    if (code == kKeyEnter && (shift & kShiftAlt)) return WindowKey::ToggleFullscreen;
    if (code == kKeyEscape && fullscreen) return WindowKey::LeaveFullscreen;
    return WindowKey::Game;
}
