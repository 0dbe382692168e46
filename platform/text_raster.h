// TextRaster: glyphs of the built-in pixel font, drawn once by SDL2_ttf
// without anti-aliasing and kept for reuse.
//
// Implements: glyph bitmaps at size 8 (8 px) and 14 (16 px), bold through the
//   font library's style, line heights.
// Does not: lay out text, kern, or draw anywhere (Canvas does).
// Needs no video subsystem, so the headless driver uses it too.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct Glyph {
    int width = 0;   // advance, in pixels
    int height = 0;  // one line of the font
    std::vector<std::uint8_t> ink;  // width * height, row by row, 1 = ink
};

class TextRaster {
public:
    TextRaster();  // throws std::runtime_error when the font cannot be opened
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;

    const Glyph& glyph(char32_t c, int points, bool bold);
    int lineHeight(int points);

private:
    struct Face;
    Face& face(int points, bool bold);

    std::unordered_map<std::uint64_t, std::unique_ptr<Face>> faces_;
    std::unordered_map<std::uint64_t, Glyph> glyphs_;
};
