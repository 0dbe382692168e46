// The key codes the game's key handlers receive: virtual key codes, the same
// in every host. The game acts on Up and Down only; every host maps its own
// keys to these and passes any other key as a code the game ignores.
#pragma once

inline constexpr int kKeyLeft = 37;
inline constexpr int kKeyUp = 38;
inline constexpr int kKeyRight = 39;
inline constexpr int kKeyDown = 40;
// A key with no code of its own.
inline constexpr int kKeyOther = 0;
