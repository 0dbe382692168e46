// The characters the game can print, and where each sits in the baked glyph
// tables (platform/glyphs.h).
//
// Implements: the set itself (printable ASCII, then U+2191, U+2193 and
//   U+FF65 for the title's arrows and dots), its index, and the pixel size
//   that a font size in points is drawn at.
// Does not: hold any pixels. The glyph baker (tools/bake_glyphs.cpp) walks
//   this set at build time; the canvas looks characters up in it at run time.
#pragma once

#include <array>

inline constexpr char32_t kFirstAscii = U' ';
inline constexpr char32_t kLastAscii = U'~';
inline constexpr std::array<char32_t, 3> kExtraGlyphs{U'\u2191', U'\u2193', U'\uFF65'};
inline constexpr int kGlyphCount = static_cast<int>(kLastAscii - kFirstAscii + 1 + kExtraGlyphs.size());

// Drawn in place of a character outside the set, so that nothing printed
// silently vanishes and the line keeps its width.
inline constexpr char32_t kStandInGlyph = U'?';

// The glyph's place in the set, or -1 when the set does not hold it.
constexpr int glyphIndex(char32_t c) {
    if (c >= kFirstAscii && c <= kLastAscii) return static_cast<int>(c - kFirstAscii);
    for (std::size_t i = 0; i < kExtraGlyphs.size(); ++i)
        if (kExtraGlyphs[i] == c) return static_cast<int>(kLastAscii - kFirstAscii + 1 + i);
    return -1;
}

constexpr char32_t glyphAt(int index) {
    const int ascii = static_cast<int>(kLastAscii - kFirstAscii + 1);
    return index < ascii ? kFirstAscii + static_cast<char32_t>(index) : kExtraGlyphs[static_cast<std::size_t>(index - ascii)];
}

// The font is an 8-pixel design; the game prints at 8 and 14 points, drawn at
// 8 and 16 pixels so that every font pixel stays a whole square. Those are
// the two sizes baked: anything below 12 points is the small one.
inline constexpr std::array<int, 2> kGlyphPixelSizes{8, 16};
constexpr int glyphSizeSlot(int points) { return points < 12 ? 0 : 1; }
