// The headless driver's state line: every GameState field in order, arrays as
// three comma-separated values, then the timer interval.
#pragma once

#include <string>

#include "game/game_state.h"

std::string stateLine(const GameState& s, int interval);

// The shortest text that reads back as the same double: 61, 60.94, ...
std::string shortestDouble(double d);
