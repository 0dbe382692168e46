// The headless driver's contract (docs/headless.md): the state line, the
// clock's text, the trace lines, and one line on stderr with status 2 for
// the first bad line of a script.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "tests/headless_run.h"
#include "tests/case_name.h"

namespace {

// Queues the four draws that start-up takes, then loads, so every script that begins with it
// starts from the same game.
const std::string kStart = "random 0.5 0 0.5 0.99\nload\n";
// The state line right after start-up: the reels read 6, 7, 8 and the timer is stopped
// (interval=0).
const std::string kFreshState =
    "state score=0 timeLeft=61 pocketX=20,40,60 pocketStep=1,-1,1 reel=6,7,8 reelSpin=0 ballX=1,1,1 "
    "ballY=60,60,60 ballDX=0,0,0 ballDY=0,0,0 nextBall=0 ballCharge=0,0,0 ballState=0,0,0 rowMark=0,0,0 "
    "interval=0\n";

// The shortest %g text that reads back as d.
std::string shortestText(double d) {
    // Forty bytes hold the %g text of any double at up to 17 significant digits.
    char buf[40];
    // Seventeen significant digits always read back as the same double, so the loop always ends
    // with buf holding a text of d, at the fewest digits that work.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

// getline fails at the end of the text, so a trailing newline adds no empty last element.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(HeadlessTest, StateLineAfterStartUp) {
    const HeadlessRun r = run(kStart + "state\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kFreshState);
    EXPECT_EQ(r.err, "");
}

TEST_F(HeadlessTest, ClockIsWrittenAsTheShortestTextOfTheDouble) {
    // Subtracts 0.06 once per tick, as the game's clock does, so the rounding matches; 61 / 0.06
    // is about 1016.7, so the 1017th subtraction takes it below zero.
    double last = 61;
    for (int t = 0; t < 1017; ++t) last -= 0.06;
    ASSERT_LT(last, 0);
    // Ticks stop with the timer: the surplus of "tick 2000" is not run.
    const HeadlessRun r = run(kStart + "up 38\nstate\ntick\nstate\ntick 2000\nstate\ntick\nstate\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    // One line for each of the four state commands.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    const std::array<std::string, 4> want{"61", "60.94", shortestText(last), shortestText(last)};
    for (std::size_t n = 0; n < 4; ++n)
        EXPECT_NE(lines[n].find(" timeLeft=" + want[n] + " pocketX="), std::string::npos) << lines[n];
    // The final state line must show the stopped timer.
    EXPECT_NE(lines[3].find(" interval=0"), std::string::npos);
}

TEST_F(HeadlessTest, TraceShowsEveryDrawingSpriteAndTimerCall) {
    // Covers leading whitespace, blank lines, comments and trailing spaces. Only load and the
    // up-plus-tick are traced, so the last tick adds nothing.
    const HeadlessRun r =
        run("  # comments and blank lines are skipped\n\n\trandom 0.5 0 0.5 0.99 \ntrace on\nload\ntrace off\n"
            "random 0.5 0 0.5 0.99\ntrace on\nup 38\ntick\ntrace off\ntick\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    // Seven lines from load, two from the key release (interval 1, clear) and eleven from the
    // first tick.
    ASSERT_EQ(lines.size(), 7u + 2u + 11u) << r.out;
    // Start-up: the reset's clear, the stopped timer, the title in bold green.
    EXPECT_EQ(lines[0], "clear");
    EXPECT_EQ(lines[1], "interval 0");
    EXPECT_EQ(lines[2], "print 7 5 14 1 0,255,0 \"Miravolt\"");
    // An rfind at position 0 tests that the line starts with the text; only the x of 5 is fixed
    // here.
    EXPECT_EQ(lines[3].rfind("print 5 ", 0), 0u) << lines[3];
    EXPECT_NE(lines[3].find(" 8 0 255,255,255 \"↑KEY･･･START\""), std::string::npos) << lines[3];
    EXPECT_NE(lines[5].find(" 8 0 255,255,255 \"Miravolt ver 1.0\""), std::string::npos) << lines[5];
    // Everything after load's seven lines, compared whole.
    const std::vector<std::string> game(lines.begin() + 7, lines.end());
    EXPECT_EQ(game, (std::vector<std::string>{
                        "interval 1",
                        "clear",
                        "print 14 62 8 0 255,255,255 \"TIM 61  SCO 0  \"",
                        "line 12 15 12 80 128,128,128",
                        "move inp 0 21 20",
                        "move bac 0 1 60",
                        "print 35 3 14 0 255,255,255 \"678\"",
                        "move inp 1 39 35",
                        "move bac 1 1 60",
                        "print 35 3 14 0 255,255,255 \"678\"",
                        "move inp 2 61 50",
                        "move bac 2 1 60",
                        "print 35 3 14 0 255,255,255 \"678\"",
                    }));
}

struct BadLine {
    const char* line;
    // For frame only the start is given, since the path and the system's reason follow.
    const char* message;  // what follows "miravolt-headless: line 4: "
};

class BadScript : public HeadlessTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadScript, FirstBadLineStopsTheScriptWithOneLine) {
    const BadLine& bad = GetParam();
    // DIR becomes the fresh temporary folder, so the path's parent surely does not exist.
    std::string line = bad.line;
    const auto at = line.find("DIR");
    if (at != std::string::npos) line.replace(at, 3, dir.string());
    const HeadlessRun r = run(kStart + "state\n" + line + "\nstate\n");
    EXPECT_EQ(r.status, 2);
    // The state line before the bad line is written; the one after it never is.
    EXPECT_EQ(r.out, kFreshState);  // what came before stays, nothing after
    const std::string head = std::string("miravolt-headless: line 4: ") + bad.message;
    // A prefix comparison, so the frame case matches whatever path and reason follow.
    EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
    // Exactly one line on stderr, ending in its newline.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.back(), '\n');
}

// Each case is named by caseName from its script line.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScript,
    ::testing::Values(BadLine{"jump", "unknown command: jump\n"}, BadLine{"STATE", "unknown command: STATE\n"},
                      BadLine{"down", "down: missing argument\n"}, BadLine{"up 38 40", "up: unexpected argument: 40\n"},
                      BadLine{"down x", "key code is not a number: x\n"},
                      BadLine{"down 40.0", "key code is not a number: 40.0\n"},
                      BadLine{"up 2147483648", "key code out of range: 2147483648\n"},
                      BadLine{"tick 1 2", "tick: unexpected argument: 2\n"},
                      BadLine{"tick -1", "tick count is negative: -1\n"},
                      BadLine{"tick 1e3", "tick count is not a number: 1e3\n"},
                      BadLine{"load now", "load: unexpected argument: now\n"},
                      BadLine{"state 1", "state: unexpected argument: 1\n"},
                      BadLine{"random", "random: missing argument\n"},
                      BadLine{"random 0.5 1", "random value outside [0, 1): 1\n"},
                      BadLine{"random -0.1", "random value outside [0, 1): -0.1\n"},
                      BadLine{"random nan", "random value outside [0, 1): nan\n"},
                      BadLine{"random 0.5x", "random value is not a number: 0.5x\n"},
                      BadLine{"trace", "trace: missing argument\n"},
                      BadLine{"trace yes", "trace: expected on or off, not yes\n"},
                      BadLine{"frame", "frame: missing argument\n"},
                      BadLine{"frame DIR/no/such/folder/x.png", "frame: cannot write "},
                      BadLine{"replay", "replay: missing argument\n"},
                      BadLine{"replay 1.AAAAAAA", "replay: cut replay token (it ends before its last character)\n"},
                      BadLine{"replay 1.AAAB", "replay: altered replay token (its checksum does not match)\n"},
                      BadLine{"replay 3.AAAA", "replay: replay token of an unknown version (version 3; this program "
                                               "reads version 1)\n"},
                      BadLine{"replay 1.AA+A", "replay: malformed replay token (character 5 is '+', not a letter, "
                                               "digit, '-' or '_')\n"}),
    [](const auto& info) { return caseName(info.param.line); });

}  // namespace
