// The desktop program's command line: what the arguments ask for, and the texts it
// prints in answer.
//
// Implements: reading the arguments into plain data (play, help, version, or
//   a misuse naming the first argument it could not take; whether the
//   window starts fullscreen, the replay it plays, decoded, and the file
//   that keeps each game's replay), the help text
//   with the keys and the host's environment variables, the version line,
//   and the one-line usage for a misuse.
// Does not: print anything or exit (main does), or touch the display, so it
//   works and is tested where no window can open.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/replay_token.h"

enum class Request { Play, Help, Version, Misuse };

struct CommandLine {
    Request request = Request::Play;
    std::string offending;  // the argument that was not understood, for Misuse
    bool fullscreen = false;  // Play: --fullscreen, the window starts fullscreen
    std::optional<Replay> replay;  // Play: --replay TOKEN, the game it plays back
    std::string record;            // Play: --record FILE, where finished games' tokens go
    std::string problem;           // Misuse: what is wrong, when not an unknown word
};

// Called by main first of all, with main's own argc and argv (argv[0] is the
// program and is not read).
CommandLine readCommandLine(int argc, const char* const* argv);

// Called by main to answer --help (or -h; on Windows /? too): usage, the keys
// of data/keys.txt, options, the host's `environment` section and the exit
// statuses. The section is the host's own (the variables its window library
// reads), a heading line and its entries, each line ending in a newline;
// empty when the host reads none.
std::string helpText(std::string_view environment);

// Called by main to answer --version: "miravolt VERSION\n".
std::string versionText();

// Called by main for a misuse: one line for stderr, naming the argument,
// or saying what is wrong with the token or a missing value.
std::string misuseLine(std::string_view offending);
std::string misuseLine(const CommandLine& line);

// The exit status of a misuse, as with other command-line programs.
inline constexpr int kMisuseStatus = 2;
