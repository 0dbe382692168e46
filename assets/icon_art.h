// The 32 x 32 window icon, green on black, is put together from the ball and
// pocket art: where each piece goes, and the sparkles around the ball.
#pragma once

#include <array>

struct IconPoint {
    int x;
    int y;
};

inline constexpr int kIconSize = 32;
inline constexpr IconPoint kIconBallAt{11, 6};
// Rows 2 to 9 of the pocket, laid as if its top-left corner were here.
inline constexpr IconPoint kIconPocketAt{15, 20};
inline constexpr int kIconPocketFirstRow = 2;
inline constexpr std::array<IconPoint, 6> kIconSparkles{{{12, 1}, {17, 1}, {12, 2}, {18, 3}, {13, 4}, {18, 4}}};
