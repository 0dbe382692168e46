// The replay token: round trips, and every kind of bad token refused with
// the fault it has.
#include <gtest/gtest.h>

#include <string>

#include "platform/key_codes.h"
#include "platform/replay_token.h"
#include "tests/case_name.h"

namespace {

// A short game: a few shots, a key the game ignores, a focus-loss release.
Replay shortGame() {
    return {0x0123456789ABCDEFull, 4,
            {{0, kKeyDown, true}, {3, kKeyDown, false}, {40, kKeyUp, true}, {41, kKeyDown, true},
             {41, 65, true}, {41, 65, false}, {45, kKeyDown, false}, {300, -7, true}, {1016, kKeyDown, false}}};
}

// A press and a release of Down in every tick of a game.
Replay busiestGame() {
    Replay r{~0ull, kMaxDrawsBefore, {}};
    for (std::uint32_t t = 0; t < 1017; ++t) {
        r.keys.push_back({t, kKeyDown, true});
        r.keys.push_back({t, kKeyDown, false});
    }
    return r;
}

TEST(ReplayToken, RoundTrips) {
    for (const Replay& r : {Replay{}, shortGame(), busiestGame(), Replay{5, 0, {{0, 2147483647, true}, {1, -2147483647 - 1, false}}}}) {
        const std::string token = encodeReplay(r);
        ASSERT_FALSE(token.empty());
        EXPECT_LE(token.size(), kMaxTokenChars);
        EXPECT_EQ(token.substr(0, 2), "1.");
        EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 2),
                  std::string::npos);
        const DecodedToken back = decodeReplay(token);
        ASSERT_TRUE(back.replay) << tokenFaultLine(back);
        EXPECT_EQ(*back.replay, r);
    }
}

// A game too busy for a token gives none, rather than one that cannot be read.
TEST(ReplayToken, AGameBeyondTheBoundGivesNoToken) {
    Replay r = busiestGame();
    for (std::uint32_t t = 0; t < 1017; ++t) r.keys.push_back({1016, 1000 + static_cast<int>(t), true});
    EXPECT_EQ(encodeReplay(r), "");
}

struct BadToken {
    const char* name;
    std::string token;
    TokenFault fault;
    const char* line;  // the start of the line that names it
};

std::string good() { return encodeReplay(shortGame()); }

const BadToken kBadTokens[] = {
    {"empty", "", TokenFault::Malformed, "malformed replay token (empty)"},
    {"too long", "1." + std::string(kMaxTokenChars - 1, 'A'), TokenFault::Malformed,
     "malformed replay token (longer than 4096 characters)"},
    {"no version", good().substr(2), TokenFault::Malformed, "malformed replay token (no version"},
    {"a character outside the alphabet", good().substr(0, 10) + "+" + good().substr(11), TokenFault::Malformed,
     "malformed replay token (character 11 is '+'"},
    {"padded", good() + "=", TokenFault::Malformed, "malformed replay token (character"},
    {"longer than it says", good() + "AAAA", TokenFault::Malformed, "malformed replay token (characters after its end)"},
    {"cut by one", good().substr(0, good().size() - 1), TokenFault::Cut, "cut replay token"},
    {"cut in half", good().substr(0, good().size() / 2), TokenFault::Cut, "cut replay token"},
    {"cut to its version", "1.", TokenFault::Cut, "cut replay token"},
    {"cut in its length", good().substr(0, 4), TokenFault::Cut, "cut replay token"},
    {"another version", "2" + good().substr(1), TokenFault::UnknownVersion,
     "replay token of an unknown version (version 2; this program reads version 1)"},
    {"a version of two digits", "12" + good().substr(1), TokenFault::UnknownVersion, "replay token of an unknown version"},
};

class BadTokens : public testing::TestWithParam<BadToken> {};

TEST_P(BadTokens, AreRefusedWithTheirFault) {
    const DecodedToken d = decodeReplay(GetParam().token);
    EXPECT_FALSE(d.replay);
    EXPECT_EQ(d.fault, GetParam().fault);
    EXPECT_EQ(tokenFaultLine(d).rfind(GetParam().line, 0), 0u) << tokenFaultLine(d);
}

INSTANTIATE_TEST_SUITE_P(Table, BadTokens, testing::ValuesIn(kBadTokens),
                         [](const auto& info) { return caseName(info.param.name); });

// Any one character changed, anywhere after the version, to any other
// character of the alphabet: the checks catch it.
TEST(ReplayToken, EveryOneCharacterChangeIsCaughtAsAltered) {
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (const Replay& r : {shortGame(), Replay{}}) {
        const std::string token = encodeReplay(r);
        for (std::size_t i = 2; i < token.size(); ++i)
            for (const char c : alphabet) {
                if (c == token[i]) continue;
                std::string changed = token;
                changed[i] = c;
                const DecodedToken d = decodeReplay(changed);
                ASSERT_FALSE(d.replay) << "character " << i << " as " << c;
                ASSERT_EQ(d.fault, TokenFault::Altered) << "character " << i << " as " << c << ": " << tokenFaultLine(d);
            }
    }
}

}  // namespace
