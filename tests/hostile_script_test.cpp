// The headless driver fed bad scripts: every bad line must end the run with
// exactly one short line on stderr and status 2, keep what was printed before
// it, and never crash. Edge values that are valid must still play.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/utf8.h"
#include "tests/headless_run.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// For failure messages: the script's junk bytes must not drive the terminal.
std::string visible(const std::string& text, std::size_t limit) {
    std::string out = text.substr(0, limit);
    for (char& c : out) c = (static_cast<unsigned char>(c) < 0x20 && c != '\n') ? '?' : c;
    return out;
}

class HostileScript : public HeadlessTest {
protected:
    // One line "miravolt-headless: line N: ...", short, valid UTF-8, with no
    // control bytes.
    static void expectOneBadLine(const HeadlessRun& r, long long line, const std::string& says = "") {
        EXPECT_EQ(r.status, 2) << r.err.substr(0, 300);
        const std::string head = "miravolt-headless: line " + std::to_string(line) + ": ";
        EXPECT_EQ(r.err.compare(0, head.size(), head), 0) << r.err.substr(0, 300);
        ASSERT_FALSE(r.err.empty());
        EXPECT_EQ(r.err.back(), '\n');
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "more than one line";
        EXPECT_LE(r.err.size(), 240u) << "message too long";
        for (char c : r.err.substr(0, r.err.size() - 1)) {
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "control byte in: " << r.err.substr(0, 300);
        }
        for (std::size_t pos = 0; pos < r.err.size();) {
            const std::size_t start = pos;
            const bool malformed = nextCodePoint(r.err, pos) == 0xFFFD && pos - start == 1;
            EXPECT_FALSE(malformed) << "not UTF-8 at byte " << start << " of: " << visible(r.err, 300);
        }
        if (!says.empty()) {
            EXPECT_NE(r.err.find(says), std::string::npos) << r.err.substr(0, 300);
        }
    }
};

struct BadCase {
    std::string line;
    std::string says;  // part of the message
};

// Each line alone is bad, whatever comes before it: extreme, oddly written and
// binary arguments, unwritable frames, and lines of a megabyte.
std::vector<BadCase> badLines(const fs::path& dir) {
    const std::string huge = "99999999999999999999";
    return {
        {"down 40 40", "down: unexpected argument: 40"},
        {"down " + huge, "key code out of range"},
        {"down -" + huge, "key code out of range"},
        {"down 2147483648", "key code out of range"},
        {"down -2147483649", "key code out of range"},
        {"down 40x", "not a number"},
        {"down 4e1", "not a number"},
        {"down 0x28", "not a number"},
        {"down +40", "not a number"},
        {"down 40\v", "not a number"},
        {"up", "up: missing argument"},
        {"tick " + huge, "tick count out of range"},
        {"tick -" + huge, "tick count out of range"},
        {"tick nan", "not a number"},
        {"tick \0"s, "not a number"},
        {"trace on off", "unexpected argument"},
        {"trace ON", "expected on or off"},
        {"random -nan", "outside [0, 1)"},
        {"random inf", "outside [0, 1)"},
        {"random -inf", "outside [0, 1)"},
        {"random 1", "outside [0, 1)"},
        {"random 1.00000000000000001", "outside [0, 1)"},  // reads as 1
        {"random " + huge, "outside [0, 1)"},
        {"random 1e-400", "random value out of range"},
        {"random 1e400", "random value out of range"},
        {"random 0.5 x", "random value is not a number: x"},
        {"frame   \t ", "frame: missing argument"},
        {"frame " + dir.string(), "frame: cannot write"},
        {"frame " + (dir / "missing" / "x.png").string(), "frame: cannot write"},
        {"frame /dev/full", "frame: cannot write /dev/full"},
        // Relative paths, so the message reaches the odd bytes; no such folder.
        {"frame missing/\x01\x02\r\x1b[2J.png", "frame: cannot write missing/???"},
        {"frame missing/" + std::string(1 << 20, 'a'), "frame: cannot write missing/aaa"},
        {"frame a\0b.png"s, "NUL"},
        {"\0load"s, "unknown command: ?load"},
        {"lo\0ad"s, "unknown command"},
        {"\xff\xfe\xc3(\xe2\x82", "unknown command: ??"},
        {"\xff\xfeload", "unknown command: ??load"},
        // Surrogates, overlong forms and C1 controls are no characters to show.
        {"x\xed\xa0\x80\xc0\xafy\xc2\x85z", "unknown command: x?????y?z\n"},
        {"\u5149\u00e9", "unknown command: \u5149\u00e9\n"},
        {std::string(1 << 20, 'x'), "unknown command: xxxx"},
        {"random " + [] { std::string s; for (int i = 0; i < 250000; ++i) s += "0.5 "; return s; }() + "7",
         "outside [0, 1): 7"},
    };
}

// A few lines that print before the bad one; comment and blank lines count.
const std::string kBefore = "load\nstate\n# comment\n\r\n \t\n";
constexpr int kBadLineNumber = 6;

TEST_F(HostileScript, EveryBadLineStopsWithOneLineAndKeepsEarlierOutput) {
    const HeadlessRun good = run(kBefore);
    ASSERT_EQ(good.status, 0) << good.err;
    ASSERT_EQ(good.out.rfind("state score=0 timeLeft=61 ", 0), 0u) << good.out;
    for (const BadCase& c : badLines(dir)) {
        SCOPED_TRACE("bad line: " + visible(c.line, 60));
        // The state after the bad line must never show.
        const HeadlessRun r = run(kBefore + c.line + "\nstate\n");
        expectOneBadLine(r, kBadLineNumber, c.says);
        EXPECT_EQ(r.out, good.out);
    }
}

TEST_F(HostileScript, BadLineAfterAMillionTicksIsCountedRight) {
    std::string script = "load\nup 38\n";
    for (int i = 0; i < 1000000; ++i) script += "tick\n";
    script += "state\nload\ntick x\n";
    const HeadlessRun r = run(script);
    expectOneBadLine(r, 1000005, "tick count is not a number: x");
    // The game ran out after 1017 of those ticks and stayed stopped.
    EXPECT_NE(r.out.find(" interval=0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("timeLeft=-0.0"), std::string::npos) << r.out;
}

struct GoodCase {
    const char* name;
    std::string script;
    std::string shows;  // part of the output
};

TEST_F(HostileScript, EdgeValuesThatAreValidStillPlay) {
    const std::string justUnderOne = "0.9999999999999999 ";
    const std::vector<GoodCase> cases = {
        {"no script at all", "", ""},
        {"tick 0 runs no tick", "load\nup 38\ntick 0\nstate\n", "timeLeft=61 "},
        {"ticks while stopped do nothing", "tick 5\nload\ntick 5\nstate\n", "timeLeft=61 "},
        {"the extreme key codes are ignored",
         "load\ndown -2147483648\nup -2147483648\ndown 2147483647\nup 2147483647\nstate\n",
         "nextBall=0 ballCharge=0,0,0 ballState=0,0,0 "},
        {"random 0", "random 0 0 0 0\nload\nstate\n", "pocketX=20,20,60 pocketStep=1,-1,1 reel=6,6,6 "},
        {"random -0 is zero", "random -0 -0 -0 -0\nload\nstate\n", "pocketX=20,20,60 pocketStep=1,-1,1 reel=6,6,6 "},
        {"random just under 1", "random " + justUnderOne + justUnderOne + justUnderOne + justUnderOne + "\nload\nstate\n",
         "pocketX=20,59,60 pocketStep=1,-1,1 reel=8,8,8 "},
        {"random tiny", "random 4.9e-324 0 0 0\nload\nstate\n", "pocketX=20,20,60 "},
        {"the longest tick stops with the game",
         "load\nup 38\ntick 9223372036854775807\nstate\n", " interval=0"},
        {"CR LF, tabs and no last newline", "load\r\n\tup\t38 \r\ntick  2\r\nstate", "timeLeft=60.879999999999995 "},
        {"a comment may hold anything", "# \0\xff\xfe junk\nload\nstate\n"s, "timeLeft=61 "},
        {"trace on and off", "trace on\nload\ntrace off\nstate\n", "clear\n"},
        {"a frame path with blanks", "load\nframe  " + (dir / "shot one.png").string() + " \nstate\n", "timeLeft=61 "},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HeadlessRun r = run(c.script);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(c.shows), std::string::npos) << r.out.substr(0, 400);
    }
    // The frame was written where the path said, blanks inside it kept.
    EXPECT_EQ(slurp(dir / "shot one.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// Scripts of play lines with hostile ones mixed in at a rate that varies from
// script to script, from a fixed seed: each must end cleanly, and a bad line
// must leave exactly the output that the lines before it give on their own.
TEST_F(HostileScript, RandomScriptsEndCleanly) {
    const std::vector<std::string> play = {"load", "up 38", "down 40", "up 40", "down 40", "up 40", "tick",
                                           "tick 17", "tick 60", "state", "trace on", "trace off", "random 0.25",
                                           "# note", "", "frame " + (dir / "f.png").string(), "down 7", "up 0"};
    // No frame here: its random paths would land in the working folder.
    const std::vector<std::string> commands = {"load", "up", "down", "tick", "state", "trace", "random",
                                               "#", "", "\t", "x"};
    const std::vector<std::string> args = {"0", "1", "-1", "38", "40", "99999999999999999999", "-2147483648",
                                           "2147483647", "2147483648", "nan", "inf", "-0", "1e-400", "0.5", "on",
                                           "off", "x", std::string(1, '\0'), "\xff\xfe", "0x10", "+1", "1e5",
                                           "9223372036854775807", "-9223372036854775808", "1017"};
    constexpr std::uint64_t kSeed = 20240611;
    constexpr int kScripts = 40;
    constexpr double kHostility[] = {0, 0.02, 0.1, 0.5};
    std::mt19937_64 rng(kSeed);
    auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    int failed = 0;
    for (int n = 0; n < kScripts && !HasFailure(); ++n) {
        const double hostility = kHostility[n % std::size(kHostility)];
        std::vector<std::string> lines;
        const int count = 1 + static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i) {
            std::string line;
            if (!chance(hostility)) {
                line = pick(play);
            } else if (chance(0.2)) {
                for (int b = static_cast<int>(rng() % 40); b > 0; --b) line += static_cast<char>(rng() % 256);
                std::erase(line, '\n');
            } else {
                line = pick(commands);
                for (int a = static_cast<int>(rng() % 4); a > 0; --a) line += ' ' + pick(args);
            }
            lines.push_back(line);
        }
        std::string script;
        for (const auto& l : lines) script += l + '\n';
        SCOPED_TRACE("seed " + std::to_string(kSeed) + ", script " + std::to_string(n) + ":\n" + visible(script, 400));
        const HeadlessRun r = run(script);
        if (r.status == 0) {
            EXPECT_EQ(r.err, "");
            continue;
        }
        ++failed;
        const std::string head = "miravolt-headless: line ";
        ASSERT_EQ(r.err.rfind(head, 0), 0u) << "status " << r.status << ": " << r.err.substr(0, 300);
        const long long bad = std::atoll(r.err.c_str() + head.size());
        expectOneBadLine(r, bad);
        ASSERT_TRUE(bad >= 1 && bad <= count) << r.err;
        std::string before;
        for (long long i = 0; i + 1 < bad; ++i) before += lines[static_cast<std::size_t>(i)] + '\n';
        const HeadlessRun prefix = run(before);
        EXPECT_EQ(prefix.status, 0) << prefix.err;
        EXPECT_EQ(prefix.out, r.out);
    }
    std::printf("random scripts: %d of %d stopped at a bad line\n", failed, kScripts);
    // Both endings must turn up, or the mix is not testing anything.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, kScripts);
}

}  // namespace
