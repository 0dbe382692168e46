#include "game/design.h"

#include "assets/ball_art.h"
#include "assets/icon_art.h"
#include "assets/pocket_art.h"
#include "game/game_state.h"

namespace {
SpritePicture paint(const std::array<std::string_view, 10>& art, Rgb colour) {
    SpritePicture p{};
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize; ++x) p[y * kSpriteSize + x] = art[y][x] == 'X' ? colour : kBlack;
    return p;
}
}  // namespace

SpriteSet form1Sprites() {
    constexpr std::array<int, 3> inpLeft{24, 24, 0};  // never seen: all start at y 100
    constexpr std::array<int, 3> bacLeft{64, 40, 56};
    SpriteSet set{};
    for (int k = 0; k < 3; ++k) {
        set[spriteSlot(SpriteKind::inp, k)] = {paint(kPocketArt, kIndexColour[k]), inpLeft[k], 100};
        set[spriteSlot(SpriteKind::bac, k)] = {paint(kBallArt, kIndexColour[k]), bacLeft[k], 100};
    }
    return set;
}

IconPicture windowIcon() {
    IconPicture icon{};  // black
    auto put = [&](int x, int y) { icon[y * kIconSize + x] = kGreen; };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            if (kBallArt[y][x] == 'X') put(kIconBallAt.x + x, kIconBallAt.y + y);
            if (y >= kIconPocketFirstRow && kPocketArt[y][x] == 'X') put(kIconPocketAt.x + x, kIconPocketAt.y + y);
        }
    for (IconPoint p : kIconSparkles) put(p.x, p.y);
    return icon;
}
