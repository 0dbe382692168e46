// Writes a composed 94 x 72 picture as a PNG file, through SDL2_image.
// Called by the headless driver's frame command and the icon generator.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// pixels: width * height values of 0x00RRGGBB. Returns "" on success, or the reason it failed.
std::string savePng(std::span<const std::uint32_t> pixels, int width, int height, const std::string& path);
