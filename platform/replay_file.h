// ReplayFile: the file of `--record FILE`, which keeps the token of each
// finished game, one a line.
//
// Implements: opening the file for appending (created when missing), and
//   adding one token and its newline in one write, so a line is never cut
//   into or mixed with another program's; each failure as one line for the
//   host to show. platform/replay_file.cpp does it with POSIX calls,
//   win/replay_file.cpp with Win32's.
// Does not: make tokens (the core does) or show anything.
#pragma once

#include <string>
#include <string_view>

class ReplayFile {
public:
    // No file: append() does nothing. Throws std::runtime_error, saying
    // why, when the file cannot be opened.
    explicit ReplayFile(const std::string& path);
    ~ReplayFile();
    ReplayFile(const ReplayFile&) = delete;
    ReplayFile& operator=(const ReplayFile&) = delete;

    // Empty when the line was written (or there is no file); otherwise the
    // line, ending in a newline, that says why not. An empty token is a game
    // whose keys did not fit in one.
    std::string append(std::string_view token);

private:
    std::string path_;
    long long handle_ = -1;
};
