/*
 * Formats n with to_chars, keeping the blank in buf[0] unless n is negative.
 */
#include "platform/number_text.h"

#include <charconv>

std::string numberText(long long n) {
    char buf[24] = {' '};
    char* const start = n < 0 ? buf : buf + 1;  // to_chars writes the minus itself
    const auto end = std::to_chars(start, buf + sizeof buf, n).ptr;
    return {buf, end};
}
