// The pocket, 10 x 10: X in the pocket's colour, '.' black.
// The black of rows 4 to 7 spells IN.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 10> kPocketArt{
    "..........",
    "..........",
    "XX......XX",
    "XXXXXXXXXX",
    "XX.X.XX.XX",
    "XX.X..X.XX",
    "XX.X.X..XX",
    "XX.X.XX.XX",
    ".XXXXXXXX.",
    "..XXXXXX..",
};
