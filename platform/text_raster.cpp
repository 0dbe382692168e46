/*
 * Turns characters of the embedded pixel font into cached one-bit glyph bitmaps through SDL2_ttf.
 * The constructor starts the font library, and the destructor closes every opened font before
 * shutting it down. face() opens the font once per pixel size and weight, and glyph() renders each
 * character once per size and weight into glyphs_, whose node-based map keeps a returned Glyph
 * valid while the raster lives.
 */
#include "platform/text_raster.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/embedded_font.h"

namespace {
// The font is drawn for 8 px; other sizes use whole multiples so that every
// font pixel stays a square of screen pixels (14 points -> 16 px).
int pixelSize(int points) {
    // Rounds to the nearest multiple of 8 within 1 to 8 multiples: 3 points gives 8 px, 100 points
    // 64 px.
    const long multiple = std::lround(points / 8.0);
    return 8 * static_cast<int>(std::clamp(multiple, 1L, 8L));
}
}  // namespace

struct TextRaster::Face {
    TTF_Font* font = nullptr;
    ~Face() { TTF_CloseFont(font); }
};

TextRaster::TextRaster() {
    if (TTF_Init() != 0) throw std::runtime_error(std::string("font library: ") + TTF_GetError());
}

// Fonts are closed before TTF_Quit, since each Face's destructor calls TTF_CloseFont.
TextRaster::~TextRaster() {
    faces_.clear();
    TTF_Quit();
}

TextRaster::Face& TextRaster::face(int points, bool bold) {
    const int px = pixelSize(points);
    // Sizes that round to one pixel size share a face: 12 and 14 points both map to 16 px.
    const std::uint64_t key = static_cast<std::uint64_t>(px) * 2 + (bold ? 1 : 0);
    auto& slot = faces_[key];
    if (!slot) {
        const auto bytes = embeddedFont();
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 has the library free rw together with the font; a null rw leaves font null and
        // reaches the throw.
        TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
        if (!font) throw std::runtime_error(std::string("cannot open the font: ") + TTF_GetError());
        TTF_SetFontHinting(font, TTF_HINTING_MONO);
        if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        slot = std::make_unique<Face>();
        slot->font = font;
    }
    return *slot;
}

int TextRaster::lineHeight(int points) { return TTF_FontLineSkip(face(points, false).font); }

const Glyph& TextRaster::glyph(char32_t c, int points, bool bold) {
    // Code point from bit 16 up, pixel size (at most 64) in bits 1 to 7, weight in bit 0, so
    // distinct requests never share a key.
    const std::uint64_t key = (static_cast<std::uint64_t>(c) << 16) |
                              (static_cast<std::uint64_t>(pixelSize(points)) << 1) | (bold ? 1 : 0);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

    TTF_Font* font = face(points, bold).font;
    Glyph g;
    g.height = TTF_FontLineSkip(font);
    // The glyph's own surface is as wide as the library's layout steps.
    if (SDL_Surface* s = TTF_RenderGlyph32_Solid(font, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255})) {
        g.width = s->w;
        g.ink.assign(static_cast<std::size_t>(g.width) * g.height, 0);
        // Rows beyond the line height are dropped; missing rows stay blank.
        const int rows = std::min(s->h, g.height);
        for (int y = 0; y < rows; ++y) {
            const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) g.ink[static_cast<std::size_t>(y) * g.width + x] = row[x] ? 1 : 0;
        }
        SDL_FreeSurface(s);
    }
    return glyphs_.emplace(key, std::move(g)).first->second;
}
