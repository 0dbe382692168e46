// Plain data for the six 10 x 10 sprites: pictures and starting places.
#pragma once

#include <array>

#include "platform/form_engine.h"

inline constexpr int kSpriteSize = 10;

using SpritePicture = std::array<Rgb, kSpriteSize * kSpriteSize>;

struct SpriteDesign {
    SpritePicture picture{};
    int left = 0;
    int top = 0;
};

// Six sprites in the order inp(0..2), bac(0..2).
using SpriteSet = std::array<SpriteDesign, 6>;

constexpr int spriteSlot(SpriteKind kind, int k) { return (kind == SpriteKind::bac ? 3 : 0) + k; }
