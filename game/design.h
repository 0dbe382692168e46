// The fixed design of Form1: caption, size, sprite pictures and where they
// start, and the window icon. Plain data for the hosts to build the window.
#pragma once

#include <array>
#include <string_view>

#include "platform/sprite.h"

inline constexpr std::string_view kCaption = "Miravolt";
inline constexpr int kFormWidth = 94;
inline constexpr int kFormHeight = 72;

// inp(0..2) and bac(0..2) in their colours, parked below the visible area.
SpriteSet form1Sprites();

using IconPicture = std::array<Rgb, 32 * 32>;
IconPicture windowIcon();
