// Writes a picture as a PNG file, through libpng, all or nothing.
//
// Implements: 8-bit RGB PNG from 0x00RRGGBB pixels, written to a fresh
//   temporary file beside PATH and renamed over PATH only once it is
//   complete, so a failure (full disk, size limit) never leaves a partial or
//   empty picture behind; the reason of a failure in the system's own words.
// Does not: replace anything at PATH that is not a plain file (a folder, a
//   device, a pipe): that is refused.
// Called by the headless driver's frame command and the icon generator.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// pixels: width * height values of 0x00RRGGBB. Returns "" on success, or the reason it failed.
std::string savePng(std::span<const std::uint32_t> pixels, int width, int height, const std::string& path);
