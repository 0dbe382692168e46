// Plain data for the sprites above the surface: how many, their 10 x 10
// pictures, where they start and which covers which. The game's design
// (game/design.h) fills it; the canvas only follows it.
#pragma once

#include <array>
#include <vector>

#include "platform/form_engine.h"

inline constexpr int kSpriteSize = 10;

using SpritePicture = std::array<Rgb, kSpriteSize * kSpriteSize>;

struct SpriteDesign {
    SpritePicture picture{};
    int left = 0;
    int top = 0;
};

struct SpriteSet {
    int perFamily = 0;                  // inp(0 .. perFamily - 1) and bac(0 .. perFamily - 1)
    std::vector<SpriteDesign> designs;  // every inp, then every bac: see spriteSlot
    std::vector<int> drawOrder;         // slots, the one drawn first (lowest) first
};

constexpr int spriteSlot(int perFamily, SpriteKind kind, int k) { return (kind == SpriteKind::bac ? perFamily : 0) + k; }
