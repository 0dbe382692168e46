// GameState: every variable of the game, owned by the window for its life.
#pragma once

#include <array>

#include "platform/form_engine.h"
#include "platform/key_codes.h"

using Trio = std::array<int, 3>;

struct GameState {
    int score = 0;
    double timeLeft = 0;  // seconds of game time
    Trio pocketX{};
    Trio pocketStep{};
    Trio reel{};          // digits 6, 7 or 8
    int reelSpin = 0;     // 0 idle, counts up from 1 during a spin
    Trio ballX{};
    Trio ballY{};
    Trio ballDX{};
    Trio ballDY{};
    int nextBall = 0;     // the ball that Down charges and fires
    Trio ballCharge{};
    Trio ballState{};     // see BallState
    Trio rowMark{};       // 1 once ball k has landed in pocket k
};

namespace BallState {
inline constexpr int Ready = 0;
inline constexpr int Charging = 1;
inline constexpr int InFlight = 2;
inline constexpr int Spent = 3;
}  // namespace BallState

// Timer1's period: every tick counts as this much game time, and the hosts
// tick this often, so the clock reads in seconds.
inline constexpr int kTickMilliseconds = 60;

// Index k names a colour everywhere: 0 magenta, 1 red, 2 green.
inline constexpr std::array<Rgb, 3> kIndexColour{{{255, 66, 255}, {255, 66, 66}, {0, 255, 0}}};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kGrey{128, 128, 128};

// Pocket k slides along a fixed row.
constexpr int pocketRow(int k) { return 15 * k + 20; }
