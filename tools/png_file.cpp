#include "tools/png_file.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

std::string savePng(std::span<const std::uint32_t> pixels, int width, int height, const std::string& path) {
    if (pixels.size() != static_cast<std::size_t>(width) * height) return "picture has the wrong size";
    // SDL only reads the pixels here, though its signature takes them mutable.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels.data()), width, height,
                                                        32, width * 4, SDL_PIXELFORMAT_RGB888);
    if (!s) return SDL_GetError();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (!file) {
        SDL_FreeSurface(s);
        return SDL_GetError();
    }
    const int rc = IMG_SavePNG_RW(s, file, 0);
    SDL_FreeSurface(s);
    // SDL_image drops failed writes; a full disk only shows when the file is closed.
    const int closed = SDL_RWclose(file);
    if (rc != 0) return IMG_GetError();
    if (closed != 0) return SDL_GetError();
    return "";
}
