// The headless driver never reports a failure as success: a script that
// cannot be read, lost standard output and pictures that cannot be written
// end the run with status 2, one line giving the system's reason, and no
// partial file left behind.
#include <algorithm>
#include <csignal>
#include <filesystem>

#include <new>
#include <poll.h>
#include <sstream>
#include <streambuf>

#include "tests/headless_run.h"
#include "tools/script.h"

namespace {

namespace fs = std::filesystem;

// Runs the driver on `script` with standard output on `outFd` (the script's
// own output is lost) and, when `fileSizeLimit` is set, under that limit.
HeadlessRun runWithOutput(const std::string& script, int outFd, rlim_t fileSizeLimit = RLIM_INFINITY) {
    const int in = scriptDescriptor(script);
    HeadlessRun r = runOnDescriptors(in, outFd, fileSizeLimit);
    close(in);
    return r;
}

void expectOneLine(const HeadlessRun& r, const std::string& line) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "miravolt-headless: " + line + "\n");
}

const std::string kStates = [] {
    std::string s = "load\n";
    for (int i = 0; i < 2000; ++i) s += "state\n";
    return s;
}();

TEST(HeadlessOutput, FullDeviceEndsTheRunWithTheReason) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    expectOneLine(runWithOutput("load\nstate\n", full), "cannot write standard output: No space left on device");
    close(full);
}

TEST(HeadlessOutput, ClosedPipeEndsTheRunWithTheReason) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    close(out[0]);
    // Our own writes to that pipe must fail too, not end the test program.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    expectOneLine(runWithOutput(kStates, out[1]), "cannot write standard output: Broken pipe");
    std::signal(SIGPIPE, previous);
    close(out[1]);
}

// A folder or a closed descriptor as standard input is no empty script.
TEST(HeadlessInput, UnreadableInputEndsTheRunWithTheReason) {
    const int devNull = open("/dev/null", O_WRONLY);
    const int folder = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(devNull, 0);
    ASSERT_GE(folder, 0);
    expectOneLine(runOnDescriptors(folder, devNull), "cannot read standard input: Is a directory");
    expectOneLine(runOnDescriptors(-1, devNull), "cannot read standard input: Bad file descriptor");
    close(folder);
    close(devNull);
}

// Input that gives its first lines, then fails as a line too long for the
// memory there is fails in getline: an allocation that throws.
class RunsOutOfMemory final : public std::streambuf {
public:
    explicit RunsOutOfMemory(std::string first) : first_(std::move(first)) {
        setg(first_.data(), first_.data(), first_.data() + first_.size());
    }

protected:
    int_type underflow() override { throw std::bad_alloc(); }

private:
    std::string first_;
};

TEST(HeadlessInput, ALineTooLongForMemoryIsNoEndOfScript) {
    RunsOutOfMemory buffer("load\nstate\nxxxxxxxx");
    std::istream in(&buffer);
    std::ostringstream out, err;
    EXPECT_EQ(runScript(in, out, err), 2);
    const std::string written = out.str();
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;  // the state line before it
    EXPECT_EQ(err.str(), "miravolt-headless: cannot read standard input: Cannot allocate memory\n");
}

// A program that feeds the driver line by line reads each answer before it
// sends the next line: nothing waits in the driver's buffer for the input
// to end.
TEST(HeadlessOutput, EachAnswerIsWrittenBeforeTheNextLineIsRead) {
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
        execl(MIRAVOLT_HEADLESS, MIRAVOLT_HEADLESS, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const auto answer = [&](const std::string& line) {
        EXPECT_EQ(write(in[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::string got;
        pollfd fd{out[0], POLLIN, 0};
        char buf[4096];
        // Generous: only a driver that holds its answer back waits this long.
        while (got.find('\n') == std::string::npos && poll(&fd, 1, 20000) == 1) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    };
    EXPECT_EQ(answer("load\nstate\n").rfind("state score=0 timeLeft=", 0), 0u);
    EXPECT_NE(answer("up 38\ntick\nstate\n").find(" timeLeft=60.94 "), std::string::npos);
    close(in[1]);
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
}

class HeadlessFrame : public HeadlessTest {
protected:
    int devNull = open("/dev/null", O_WRONLY);
    ~HeadlessFrame() override { close(devNull); }

    std::vector<std::string> filesIn(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(HeadlessFrame, UnwritablePathsGiveTheSystemsReason) {
    fs::create_directory(dir / "folder");
    struct Case {
        std::string path, reason;
    };
    std::vector<Case> cases{{(dir / "no/such/x.png").string(), "No such file or directory"},
                            {(dir / "folder").string(), "Is a directory"},
                            {"/dev/null", "not a plain file"}};
    if (geteuid() != 0) {  // root may write anywhere
        fs::create_directory(dir / "locked");
        fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({(dir / "locked/x.png").string(), "Permission denied"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        expectOneLine(runWithOutput("load\nframe " + c.path + "\n", devNull),
                      "line 2: frame: cannot write " + c.path.substr(0, 40) + (c.path.size() > 40 ? "..." : "") +
                          ": " + c.reason);
    }
    if (fs::exists(dir / "locked")) fs::permissions(dir / "locked", fs::perms::owner_all);
    EXPECT_EQ(filesIn(dir / "folder"), std::vector<std::string>{});
}

// A write that fails half way (here: a file-size limit, as a full disk would)
// leaves neither a partial picture nor a temporary file, and an older picture
// at the same path stays whole.
TEST_F(HeadlessFrame, FailedWriteLeavesNoPartialPicture) {
    fs::create_directory(dir / "pictures");
    const std::string picture = (dir / "pictures/picture.png").string();
    ASSERT_EQ(run("load\nframe " + picture + "\n").status, 0);
    const std::string before = slurp(picture);
    ASSERT_GT(before.size(), 100u);

    const HeadlessRun r = runWithOutput("load\nup 38\ntick\nframe " + picture + "\n", devNull, 200);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("frame: cannot write"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(": File too large\n"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(picture), before);
    EXPECT_EQ(filesIn(dir / "pictures"), (std::vector<std::string>{"picture.png"}));
}

TEST_F(HeadlessFrame, LongWordsAreCutBetweenCharacters) {
    std::string word = "x";
    for (int i = 0; i < 20; ++i) word += "\u5149";  // 3 bytes each: byte 40 falls inside one
    const HeadlessRun r = run(word + "\n");
    // 1 + 13 whole characters make 40 bytes; the 14th would end at 43.
    std::string expected = "x";
    for (int i = 0; i < 13; ++i) expected += "\u5149";
    expectOneLine(r, "line 1: unknown command: " + expected + "...");
}

}  // namespace
