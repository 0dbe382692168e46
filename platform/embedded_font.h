// The Misaki Gothic 2nd pixel font, built into the program so the game reads
// no file at run time (platform/embedded_font.S).
#pragma once

#include <cstddef>
#include <span>

std::span<const std::byte> embeddedFont();
