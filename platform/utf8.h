// Decodes UTF-8 one code point at a time; a malformed sequence yields U+FFFD
// and moves on by one byte, so any bytes can be printed without harm.
#pragma once

#include <cstddef>
#include <string_view>

char32_t nextCodePoint(std::string_view s, std::size_t& pos);
