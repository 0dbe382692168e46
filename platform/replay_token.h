// The replay token: one finished game as a short text that fits in a link.
//
// Implements: the replay's plain data (the generator's seed and the draws
//   made before the game's Up release, then every key press and release with
//   the tick it came before), its encoding as URL-safe text with a format
//   version and checksums, and its decoding, which bounds the length first
//   and says which fault a bad token has: malformed, cut, altered or an
//   unknown version. docs/replays.md gives the format and its version rule.
// Does not: record or play a game (the core does), or read or write files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One key press or release that reached the game, with the number of ticks
// the game had run before it (0: between the Up release and the first tick).
struct ReplayKey {
    std::uint32_t tick = 0;
    int code = 0;
    bool down = false;
    friend bool operator==(const ReplayKey&, const ReplayKey&) = default;
};

struct Replay {
    std::uint64_t seed = 0;         // the generator's seed, from the clock at start-up
    std::uint64_t drawsBefore = 0;  // random numbers drawn from it before the game's Up release
    std::vector<ReplayKey> keys;    // in the order they reached the game
    friend bool operator==(const Replay&, const Replay&) = default;
};

// The format this build writes and reads.
inline constexpr int kReplayVersion = 1;
// No token longer than this is decoded: a person's game takes well under
// half of it, a press and a release in every tick of a game about two thirds.
inline constexpr std::size_t kMaxTokenChars = 4096;
// Draws before a game that a token may ask to skip: tens of thousands of
// games in one run of the program.
inline constexpr std::uint64_t kMaxDrawsBefore = std::uint64_t{1} << 26;

// Empty when the replay does not fit in kMaxTokenChars.
std::string encodeReplay(const Replay& replay);

enum class TokenFault { Malformed, Cut, Altered, UnknownVersion };

struct DecodedToken {
    std::optional<Replay> replay;  // empty for a bad token
    TokenFault fault = TokenFault::Malformed;
    std::string detail;  // for a bad token, what was found
};

DecodedToken decodeReplay(std::string_view token);

// The one line (without a newline) that says what is wrong with a bad
// token, such as "altered replay token (its checksum does not match)".
std::string tokenFaultLine(const DecodedToken& bad);
