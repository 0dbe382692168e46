// grownIcon: the window icon's art at a larger size for the icon makers.
//
// Implements: a side x side picture of 0x00RRGGBB pixels, black but for the
//   art grown by a whole factor, nearest neighbour, centred: art pixel
//   (x, y) covers factor x factor pixels, so a large icon shows the same
//   crisp picture as the title bar's, not a blur.
// Does not: check that the grown art fits `side` (the makers choose the
//   factor for it) or write anything.
#pragma once

#include <cstdint>
#include <vector>

#include "game/design.h"
#include "platform/canvas.h"

inline std::vector<std::uint32_t> grownIcon(const IconPicture& icon, int side, int factor) {
    const int art = kIconSize * factor;
    const int at = (side - art) / 2;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(side) * static_cast<std::size_t>(side), 0);
    for (int y = 0; y < art; ++y)
        for (int x = 0; x < art; ++x)
            out[static_cast<std::size_t>(y + at) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x + at)] =
                toPixel(icon[static_cast<std::size_t>((y / factor) * kIconSize + x / factor)]);
    return out;
}
