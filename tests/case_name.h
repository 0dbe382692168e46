// Names for the cases of parameterised tests, so that ctest's list reads as
// words ("FallTest.BallRises.../Charge3FallsAtX33") instead of bytes.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// A description such as "dx -6, ball at y 17: hit" as a test name:
// DxMinus6BallAtY17Hit. Each word starts with a capital; a sign or a
// decimal point in a number becomes a word; two numbers in a row keep an
// underscore between them; every other character only separates words.
inline std::string caseName(std::string_view text) {
    std::string name;
    bool wordStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool digitNext = i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (std::isalnum(c)) {
            if (wordStart && std::isdigit(c) && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
                name += '_';
            name += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
            wordStart = false;
        } else if (c == '-' && digitNext && (wordStart || i == 0)) {
            name += "Minus";
            wordStart = true;
        } else if (c == '.' && digitNext && !name.empty() && std::isdigit(static_cast<unsigned char>(name.back()))) {
            name += "Point";
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

// A name printer for INSTANTIATE_TEST_SUITE_P: the case as its PrintTo
// describes it.
struct NameFromPrintTo {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return caseName(::testing::PrintToString(info.param));
    }
};
