// The fixed design of Form1: caption, sprite pictures and where they
// start, and the window icon. Plain data for the hosts to build the window.
#pragma once

#include <array>
#include <string_view>

#include "assets/icon_art.h"
#include "platform/sprite.h"

inline constexpr std::string_view kCaption = "Miravolt";

// inp(0..2) and bac(0..2) in their colours, parked below the visible area,
// and which of them covers which.
SpriteSet form1Sprites();

using IconPicture = std::array<Rgb, kIconSize * kIconSize>;
IconPicture windowIcon();
