// The Windows program's arguments, read from the UTF-16 command line as
// Windows keeps it, reach the shared reader in UTF-8 and are named whole in
// its misuse line, whatever their script; and text goes back to UTF-16 for
// consoles and message boxes as it came.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "win/utf16.h"

namespace {

struct Line {
    const char* name;
    const wchar_t* commandLine;
    std::vector<std::string> words;  // in UTF-8, the program's name first
    bool wasUtf16 = true;            // false: the line held a lone surrogate
};

class Utf8Arguments : public ::testing::TestWithParam<Line> {};

TEST_P(Utf8Arguments, SplitAndConverted) {
    const std::vector<std::string> words = utf8Arguments(GetParam().commandLine);
    EXPECT_EQ(words, GetParam().words);
    // Back in UTF-16, as a console or a message box is given it, each word
    // is what it was, two-unit characters too.
    if (GetParam().wasUtf16) {
        for (const std::string& word : words) EXPECT_EQ(utf8(wide(word)), word);
        EXPECT_NE(std::wstring(GetParam().commandLine).find(wide(words.back())), std::wstring::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Utf8Arguments,
    ::testing::Values(
        Line{"Ascii", L"miravolt.exe --help", {"miravolt.exe", "--help"}},
        Line{"Latin", L"miravolt.exe --\u00e9", {"miravolt.exe", "--\xc3\xa9"}},
        Line{"Cjk", L"miravolt.exe \u65e5\u672c", {"miravolt.exe", "\xe6\x97\xa5\xe6\x9c\xac"}},
        // Beyond the first 65536: two UTF-16 units, one character.
        Line{"SurrogatePair", L"miravolt.exe --\U0001F3AE", {"miravolt.exe", "--\xf0\x9f\x8e\xae"}},
        Line{"LoneSurrogate", L"miravolt.exe --\xd800", {"miravolt.exe", "--\xef\xbf\xbd"}, false},
        // Windows' own rules: quotes keep spaces, the program's path too.
        Line{"QuotedPath", L"\"C:\\Program Files\\Miravolt\\miravolt.exe\" \"--\u00e9 x\" y",
             {"C:\\Program Files\\Miravolt\\miravolt.exe", "--\xc3\xa9 x", "y"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Misuse {
    const char* name;
    const wchar_t* commandLine;
    const char* named;  // as the misuse line quotes it
};

class Utf8Misuse : public ::testing::TestWithParam<Misuse> {};

TEST_P(Utf8Misuse, NamesTheArgumentWhole) {
    const std::vector<std::string> words = utf8Arguments(GetParam().commandLine);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    const CommandLine line = readCommandLine(static_cast<int>(argv.size()), argv.data());
    ASSERT_EQ(line.request, Request::Misuse);
    EXPECT_EQ(misuseLine(line.offending),
              "miravolt: unknown argument '" + std::string(GetParam().named) +
                  "'; usage: miravolt [--fullscreen] [--replay TOKEN] [--record FILE] | --help | --version\n");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Utf8Misuse,
    ::testing::Values(Misuse{"Latin", L"miravolt.exe --\u00e9", "--\xc3\xa9"},
                      Misuse{"Greek", L"miravolt.exe --\u03b2\u03bf\u03ae\u03b8\u03b5\u03b9\u03b1",
                             "--\xce\xb2\xce\xbf\xce\xae\xce\xb8\xce\xb5\xce\xb9\xce\xb1"},
                      Misuse{"SecondWord", L"miravolt.exe --help \u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
                      Misuse{"SurrogatePair", L"miravolt.exe \U0001F3AE", "\xf0\x9f\x8e\xae"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
