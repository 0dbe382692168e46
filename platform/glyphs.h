// Glyphs: the game's text, baked into the program at build time.
//
// Implements: looking up a character's glyph at a font size and weight in
//   the tables that tools/bake_glyphs.cpp wrote from the Misaki pixel font;
//   a character outside the set (platform/glyph_set.h) gets the stand-in "?".
// Does not: read a font, load a font library, or draw (Canvas does).
#pragma once

#include <cstdint>
#include <span>

struct Glyph {
    int width = 0;   // advance, in pixels; the box painted is width x height
    int height = 0;  // one line of the font
    std::span<const std::uint32_t> rows;  // height rows; bit x set = ink at column x
};

// One baked face: a size and weight. Written by the glyph baker as
// generated C++ (glyph_data.cpp in the build folder).
struct GlyphFace {
    int lineHeight;
    const std::uint8_t* widths;   // kGlyphCount advances
    const std::uint32_t* rows;    // kGlyphCount * lineHeight rows, glyph after glyph
};

// Faces in the order size 8 plain, 8 bold, 16 plain, 16 bold.
extern const GlyphFace kGlyphFaces[4];

// Called by Canvas::print for every character it draws.
Glyph glyphFor(char32_t c, int points, bool bold);
// Called by Canvas::print to move the cursor down one line.
int lineHeightFor(int points);
