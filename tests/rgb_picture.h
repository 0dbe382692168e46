// PNG pictures read back for comparison: the driver's frames and the
// golden ones.
#pragma once

#include <SDL_image.h>

#include <memory>
#include <string>

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// The picture as 0x00RRGGBB pixels, whatever format the file holds.
inline Surface loadRgb(const std::string& path) {
    Surface raw(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!raw) return {nullptr, SDL_FreeSurface};
    return {SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGB888, 0), SDL_FreeSurface};
}

inline Uint32 pixelAt(const SDL_Surface& s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch;
    return reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFFu;
}
