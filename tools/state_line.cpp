/*
 * Builds the headless driver's state line by streaming each GameState field as name=value into one
 * string, with the timer interval last; shortestDouble gives timeLeft its shortest round-trip
 * text.
 */
#include "tools/state_line.h"

#include <charconv>
#include <sstream>

std::string shortestDouble(double d) {
    char buf[32];
    // With no precision given, to_chars writes the shortest form that reads back as the same
    // double, so 60.94 stays "60.94".
    const auto end = std::to_chars(buf, buf + sizeof buf, d).ptr;
    return {buf, end};
}

std::string stateLine(const GameState& s, int interval) {
    std::ostringstream os;
    // Each trio writes its own leading space, so fields join without a trailing separator.
    auto trio = [&](const char* name, const Trio& t) {
        os << ' ' << name << '=' << t[0] << ',' << t[1] << ',' << t[2];
    };
    os << "state score=" << s.score << " timeLeft=" << shortestDouble(s.timeLeft);
    trio("pocketX", s.pocketX);
    trio("pocketStep", s.pocketStep);
    trio("reel", s.reel);
    os << " reelSpin=" << s.reelSpin;
    trio("ballX", s.ballX);
    trio("ballY", s.ballY);
    trio("ballDX", s.ballDX);
    trio("ballDY", s.ballDY);
    os << " nextBall=" << s.nextBall;
    trio("ballCharge", s.ballCharge);
    trio("ballState", s.ballState);
    trio("rowMark", s.rowMark);
    os << " interval=" << interval;
    return os.str();
}
