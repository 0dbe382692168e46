// The file of --record: each token a whole line at the file's end, after
// what it held; a file that cannot be opened or written says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/replay_file.h"

namespace {

namespace fs = std::filesystem;

// Reads the file in binary so the comparison sees each byte, newlines included.
std::string contents(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(ReplayFile, AddsEachTokenAsALineAfterWhatTheFileHeld) {
    const fs::path path = fs::temp_directory_path() / "miravolt-replay-file-test.txt";
    // Seeds the file with a line of its own, so the test shows that tokens go after earlier
    // contents instead of replacing them.
    std::ofstream(path, std::ios::binary) << "1.kept\n";
    {
        ReplayFile file(path.string());
        EXPECT_EQ(file.append("1.AAAA"), "");
        // A second writer on the same file: the expected order shows each token lands at the
        // file's end at the moment it is written, even between another writer's lines.
        ReplayFile second(path.string());  // two programs recording into one file
        EXPECT_EQ(second.append("1.BBBB"), "");
        EXPECT_EQ(file.append("1.CCCC"), "");
        // An empty token means the game's keys did not fit; append writes nothing and returns the
        // message line.
        EXPECT_EQ(file.append(""), "miravolt: this game's keys do not fit in a replay token; it is not recorded\n");
    }
    EXPECT_EQ(contents(path), "1.kept\n1.AAAA\n1.BBBB\n1.CCCC\n");
    fs::remove(path);
}

TEST(ReplayFile, NoFileKeepsNothingAndSaysNothing) {
    // An empty path records nothing, and append returns no message.
    ReplayFile none("");
    EXPECT_EQ(none.append("1.AAAA"), "");
}

TEST(ReplayFile, AFileThatCannotBeOpenedIsOneLineWhy) {
    // The folder does not exist, so opening fails in the constructor.
    const fs::path path = fs::temp_directory_path() / "miravolt-no-such-folder" / "games.txt";
    try {
        ReplayFile file(path.string());
        FAIL() << "opened " << path;
    } catch (const std::runtime_error& e) {
        const std::string said = e.what();
        // rfind from position 0 returning 0 checks that the message starts with this prefix.
        EXPECT_EQ(said.rfind("cannot open " + path.string() + " to record replays: ", 0), 0u) << said;
        EXPECT_EQ(said.find('\n'), std::string::npos) << said;
    }
}

#ifndef _WIN32
TEST(ReplayFile, AWriteThatFailsIsOneLineWhy) {
    // /dev/full opens, but every write to it fails with ENOSPC.
    ReplayFile full("/dev/full");
    EXPECT_EQ(full.append("1.AAAA"), "miravolt: cannot record the replay in /dev/full: No space left on device\n");
}
#endif

}  // namespace
