// The program's command line: what each set of arguments asks for, and the
// texts it answers with.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <vector>

#include "generated/key_help.h"
#include "platform/command_line.h"
#include "platform/key_codes.h"

namespace {

struct Arguments {
    const char* name;
    std::vector<const char*> words;  // after the program's own name
    Request request;
    const char* offending;
    bool fullscreen = false;
};

class ReadCommandLine : public ::testing::TestWithParam<Arguments> {};

// Windows programs answer /? with their help. On Linux a word starting with
// a slash is a path (the shell may expand /? into one), never an option.
// Either way a word after it is one too many.
#ifdef _WIN32
const Arguments kSlashQuestion{"SlashQuestion", {"/?"}, Request::Help, ""};
const Arguments kSlashQuestionThenWord{"SlashQuestionThenWord", {"/?", "x"}, Request::Misuse, "x"};
#else
const Arguments kSlashQuestion{"SlashQuestion", {"/?"}, Request::Misuse, "/?"};
const Arguments kSlashQuestionThenWord{"SlashQuestionThenWord", {"/?", "x"}, Request::Misuse, "/?"};
#endif

TEST_P(ReadCommandLine, AsksForWhatTheWordsSay) {
    std::vector<const char*> argv{"miravolt"};
    argv.insert(argv.end(), GetParam().words.begin(), GetParam().words.end());
    const int argc = static_cast<int>(argv.size());
    argv.push_back(nullptr);
    const CommandLine line = readCommandLine(argc, argv.data());
    EXPECT_EQ(line.request, GetParam().request);
    EXPECT_EQ(line.offending, GetParam().offending);
    EXPECT_EQ(line.fullscreen, GetParam().fullscreen);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ReadCommandLine,
    ::testing::Values(Arguments{"Nothing", {}, Request::Play, ""},
                      Arguments{"Help", {"--help"}, Request::Help, ""},
                      Arguments{"Version", {"--version"}, Request::Version, ""},
                      Arguments{"ShortHelp", {"-h"}, Request::Help, ""},
                      // Only those: the long options spelt out in full.
                      Arguments{"ShortVersion", {"-v"}, Request::Misuse, "-v"},
                      Arguments{"ShortHelpJoined", {"-hh"}, Request::Misuse, "-hh"},
                      Arguments{"HelpInCapitals", {"--HELP"}, Request::Misuse, "--HELP"},
                      Arguments{"VersionCutShort", {"--vers"}, Request::Misuse, "--vers"},
                      Arguments{"HelpWithAValue", {"--help="}, Request::Misuse, "--help="},
                      Arguments{"EmptyWord", {""}, Request::Misuse, ""},
                      Arguments{"Dash", {"-"}, Request::Misuse, "-"},
                      Arguments{"EndOfOptions", {"--"}, Request::Misuse, "--"},
                      Arguments{"PlainWord", {"play"}, Request::Misuse, "play"},
                      kSlashQuestion,
                      // Only /? itself, on either system.
                      Arguments{"SlashH", {"/h"}, Request::Misuse, "/h"},
                      Arguments{"SlashQuestionTwice", {"/??"}, Request::Misuse, "/??"},
                      kSlashQuestionThenWord,
                      // --help and --version never together, nor anything twice.
                      Arguments{"HelpThenVersion", {"--help", "--version"}, Request::Misuse, "--version"},
                      Arguments{"VersionThenHelp", {"--version", "-h"}, Request::Misuse, "-h"},
                      Arguments{"HelpTwice", {"--help", "--help"}, Request::Misuse, "--help"},
                      Arguments{"VersionThenWord", {"--version", "x"}, Request::Misuse, "x"},
                      Arguments{"Fullscreen", {"--fullscreen"}, Request::Play, "", true},
                      Arguments{"FullscreenTwice", {"--fullscreen", "--fullscreen"}, Request::Misuse, "--fullscreen"},
                      Arguments{"FullscreenThenWord", {"--fullscreen", "x"}, Request::Misuse, "x"},
                      // --fullscreen goes with either question, in either order.
                      Arguments{"FullscreenThenHelp", {"--fullscreen", "--help"}, Request::Help, "", true},
                      Arguments{"HelpThenFullscreen", {"-h", "--fullscreen"}, Request::Help, "", true},
                      Arguments{"FullscreenThenVersion", {"--fullscreen", "--version"}, Request::Version, "", true},
                      Arguments{"VersionThenFullscreen", {"--version", "--fullscreen"}, Request::Version, "", true},
                      Arguments{"FullscreenVersionFullscreen", {"--fullscreen", "--version", "--fullscreen"},
                                Request::Misuse, "--fullscreen"},
                      Arguments{"FullscreenWithAValue", {"--fullscreen=1"}, Request::Misuse, "--fullscreen=1"},
                      Arguments{"FullscreenShort", {"-f"}, Request::Misuse, "-f"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTexts, HelpNamesTheKeysTheOptionsAndTheStatuses) {
    const std::string help = helpText("Environment:\n  HOST_VARIABLE  what the host reads\n");
    EXPECT_EQ(help.rfind("usage: miravolt [--fullscreen] [--replay TOKEN] [--record FILE]\n"
                          "       miravolt --help | --version\n", 0), 0u) << help;
    for (const char* word : {"Up (release)", "Down (hold)", "Down (release)", "F11", "Alt+Enter", "Escape",
                             "Game pad", "--fullscreen    start fullscreen", "--replay TOKEN", "--record FILE", "-h, --help", "--version",
                             // How to quit, which the game's own keys never do.
                             "Alt+F4          close the window to quit",
                             "Exit status", "0 when the window is closed", "1 when", "2 for",
                             // The host's section, whole, as a paragraph of its own.
                             "\n\nEnvironment:\n  HOST_VARIABLE  what the host reads\n\nExit status"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
    std::size_t widest = 0;
    for (std::size_t at = 0, end; (end = help.find('\n', at)) != std::string::npos; at = end + 1)
        widest = std::max(widest, end - at);
    EXPECT_LE(widest, 79u) << "a line does not fit a terminal";
    EXPECT_EQ(help.back(), '\n');
}

// The keys are written once (data/keys.txt); the help shows every line of
// them, whole, as one block under its heading.
TEST(CommandLineTexts, HelpShowsTheKeysOfTheOneList) {
    const std::string help = helpText("");
    EXPECT_NE(help.find("\nKeys:\n" + std::string(kKeyHelp) + "\nOptions:\n"), std::string::npos) << help;
}

// Windows users ask with /?, so its help names it; the Linux help does not
// offer what Linux does not take.
TEST(CommandLineTexts, HelpNamesSlashQuestionOnWindowsOnly) {
    const std::string help = helpText("");
#ifdef _WIN32
    EXPECT_NE(help.find("\n  /?, -h, --help  print this help and exit\n"), std::string::npos) << help;
#else
    EXPECT_NE(help.find("\n  -h, --help      print this help and exit\n"), std::string::npos) << help;
    EXPECT_EQ(help.find("/?"), std::string::npos) << help;
#endif
}

TEST(CommandLineTexts, HelpWithoutAnEnvironmentSectionKeepsOneBlankLine) {
    const std::string help = helpText("");
    EXPECT_EQ(help.find("\n\n\n"), std::string::npos) << help;
    EXPECT_NE(help.find("--version       print the version and exit\n\nExit status"), std::string::npos) << help;
}

TEST(CommandLineTexts, VersionIsOneLineWithTheNumber) {
    EXPECT_TRUE(std::regex_match(versionText(), std::regex("miravolt [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << versionText();
}

TEST(CommandLineTexts, MisuseIsOneLineNamingTheArgumentAndTheUsage) {
    const std::string line = misuseLine("--fast");
    EXPECT_EQ(line, "miravolt: unknown argument '--fast'; usage: miravolt [--fullscreen] [--replay TOKEN] [--record FILE] | --help | --version\n");
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

// An argument can hold a newline, a terminal's escape or bytes that are not
// UTF-8: the line stays one line of valid UTF-8, and the word stays readable.
TEST(CommandLineTexts, MisuseQuotesAnUnprintableArgumentAsOneLine) {
    EXPECT_EQ(misuseLine("a\nb\x1b[2J\xff\xfe\xe2\x86\x91"),
              "miravolt: unknown argument 'a?b?[2J??\xe2\x86\x91'; usage: miravolt [--fullscreen] [--replay TOKEN] [--record FILE] | --help | --version\n");
}

// The options of play go together in any order; the token is decoded here,
// so a bad one is refused before any window opens, with what is wrong.
TEST(CommandLineReplays, ReadsTheTokenAndTheFile) {
    const Replay game{42, 4, {{3, kKeyDown, true}, {6, kKeyDown, false}}};
    const std::string token = encodeReplay(game);
    const char* argv[] = {"miravolt", "--record", "games.txt", "--replay", token.c_str(), "--fullscreen", nullptr};
    const CommandLine line = readCommandLine(6, argv);
    EXPECT_EQ(line.request, Request::Play);
    ASSERT_TRUE(line.replay);
    EXPECT_EQ(*line.replay, game);
    EXPECT_EQ(line.record, "games.txt");
    EXPECT_TRUE(line.fullscreen);

    const std::string cut = token.substr(0, token.size() - 2);
    std::string altered = token;
    altered[5] = altered[5] == 'A' ? 'B' : 'A';
    const struct {
        std::vector<const char*> words;
        std::string said;
    } kBad[] = {
        {{"--replay", ""}, "miravolt: malformed replay token (empty)\n"},
        {{"--record", ""}, "miravolt: --record needs a file name; usage: "},
        {{"--replay"}, "miravolt: --replay needs a token; usage: "},
        {{"--record"}, "miravolt: --record needs a file name; usage: "},
        {{"--replay", cut.c_str()}, "miravolt: cut replay token (it ends before its last character)\n"},
        {{"--replay", altered.c_str()}, "miravolt: altered replay token (its checksum does not match)\n"},
        {{"--replay", "2.AAAA"}, "miravolt: replay token of an unknown version (version 2; this program reads version 1)\n"},
        {{"--replay", "1.AA$A"}, "miravolt: malformed replay token (character 5 is '$', not a letter, digit, '-' or '_')\n"},
        {{"--replay", token.c_str(), "--replay", token.c_str()}, "miravolt: unknown argument '--replay'; usage: "},
        {{"--record", "a", "--record", "b"}, "miravolt: unknown argument '--record'; usage: "},
    };
    for (const auto& bad : kBad) {
        std::vector<const char*> words{"miravolt"};
        words.insert(words.end(), bad.words.begin(), bad.words.end());
        const CommandLine refused = readCommandLine(static_cast<int>(words.size()), words.data());
        EXPECT_EQ(refused.request, Request::Misuse) << bad.said;
        const std::string said = misuseLine(refused);
        EXPECT_EQ(said.rfind(bad.said, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

}  // namespace
