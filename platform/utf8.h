// Decodes UTF-8 one code point at a time; a malformed sequence yields U+FFFD
// and moves on by one byte, so any bytes can be printed without harm.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

char32_t nextCodePoint(std::string_view s, std::size_t& pos);

// A word from outside (a script line, an argument) as a message quotes it:
// control characters and bytes that are not UTF-8 as "?", and cut after
// `limit` bytes at the start of a character with "...", so the message is
// always valid UTF-8, one line, and cannot drive a terminal.
std::string printable(std::string_view word, std::size_t limit = 40);
