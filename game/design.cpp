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
    SpriteSet set{.perFamily = 3, .designs = std::vector<SpriteDesign>(6), .drawOrder = {}};
    for (int k = 0; k < 3; ++k) {
        set.designs[spriteSlot(3, SpriteKind::inp, k)] = {paint(kPocketArt, kIndexColour[k]), inpLeft[k], 100};
        set.designs[spriteSlot(3, SpriteKind::bac, k)] = {paint(kBallArt, kIndexColour[k]), bacLeft[k], 100};
    }
    // Pockets first, then balls from 2 down to 0: a ball shows above a pocket,
    // and the lowest-numbered of the balls waiting in the lane is on top.
    for (int k = 0; k < 3; ++k) set.drawOrder.push_back(spriteSlot(3, SpriteKind::inp, k));
    for (int k = 2; k >= 0; --k) set.drawOrder.push_back(spriteSlot(3, SpriteKind::bac, k));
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
