// The ball, 10 x 10: a disc in the ball's colour ('X') with black corners.
#pragma once

#include <array>
#include <string_view>

inline constexpr std::array<std::string_view, 10> kBallArt{
    "..XXXXXX..",
    ".XXXXXXXX.",
    "XXXXXXXXXX",
    "XXXXXXXXXX",
    "XXXXXXXXXX",
    "XXXXXXXXXX",
    "XXXXXXXXXX",
    "XXXXXXXXXX",
    ".XXXXXXXX.",
    "..XXXXXX..",
};
