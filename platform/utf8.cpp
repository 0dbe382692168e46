/*
 * Decodes UTF-8 by hand and builds the quoted, length-limited form of outside text that messages
 * print.
 */
#include "platform/utf8.h"

char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    constexpr char32_t kReplacement = 0xFFFD;
    // Needs pos < s.size(); an ASCII byte is its own code point.
    const auto lead = static_cast<unsigned char>(s[pos++]);
    if (lead < 0x80) return lead;

    int extra = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) { extra = 1; cp = lead & 0x1F; least = 0x80; }
    else if ((lead & 0xF0) == 0xE0) { extra = 2; cp = lead & 0x0F; least = 0x800; }
    else if ((lead & 0xF8) == 0xF0) { extra = 3; cp = lead & 0x07; least = 0x10000; }
    else return kReplacement;

    // A truncated or broken sequence advances only past the lead byte, so its continuation bytes
    // are read next, each as U+FFFD.
    if (pos + extra > s.size()) return kReplacement;
    for (int i = 0; i < extra; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return kReplacement;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates are refused: C0 80 decodes to 0, below
    // least 0x80.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    pos += extra;
    return cp;
}

std::string printable(std::string_view word, std::size_t limit) {
    std::string out;
    for (std::size_t pos = 0; pos < word.size();) {
        const std::size_t start = pos;
        const char32_t c = nextCodePoint(word, pos);
        // Cut when this character ends past limit, so a multi-byte character is never split.
        if (pos > limit) return out + "...";
        // A malformed byte decodes to U+FFFD and moves on by one byte only.
        const bool malformed = c == 0xFFFD && pos - start == 1;
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (malformed || control) out += '?';
        else out.append(word.substr(start, pos - start));
    }
    return out;
}
