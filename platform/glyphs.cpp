/*
 * Looks characters up in the baked faces, picking the face by points and weight and slicing each
 * glyph's rows from that face's table.
 */
#include "platform/glyphs.h"

#include "platform/glyph_set.h"

namespace {
// The slot is doubled and bold adds one: 14 points bold gives slot 1, face 3, the 16-pixel bold
// face.
const GlyphFace& faceFor(int points, bool bold) { return kGlyphFaces[glyphSizeSlot(points) * 2 + (bold ? 1 : 0)]; }
}  // namespace

Glyph glyphFor(char32_t c, int points, bool bold) {
    int index = glyphIndex(c);
    if (index < 0) index = glyphIndex(kStandInGlyph);
    const GlyphFace& face = faceFor(points, bold);
    const auto height = static_cast<std::size_t>(face.lineHeight);
    return {face.widths[index], face.lineHeight, {face.rows + static_cast<std::size_t>(index) * height, height}};
}

int lineHeightFor(int points) { return faceFor(points, false).lineHeight; }
