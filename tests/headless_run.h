// Runs the headless driver as a separate program on a script, with its
// standard input, output and error in files of a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

struct HeadlessRun {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out, err;
};

// A script as a descriptor to read from, at its start; the caller closes it.
inline int scriptDescriptor(const std::string& script) {
    const int fd = memfd_create("script", 0);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(write(fd, script.data(), script.size()), static_cast<ssize_t>(script.size()));
    lseek(fd, 0, SEEK_SET);
    return fd;
}

// Runs the driver with standard input on `inFd` (closed when -1) and standard
// output on `outFd` (what it writes there is not read back), under
// `fileSizeLimit` bytes when set. Standard error goes to a pipe that is read.
inline HeadlessRun runOnDescriptors(int inFd, int outFd, rlim_t fileSizeLimit = RLIM_INFINITY) {
    int error[2];
    EXPECT_EQ(pipe(error), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        if (inFd >= 0) dup2(inFd, 0);
        else close(0);
        dup2(outFd, 1);
        dup2(error[1], 2);
        close(error[0]);
        close(error[1]);
        const rlimit limit{fileSizeLimit, fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        execl(MIRAVOLT_HEADLESS, MIRAVOLT_HEADLESS, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(error[1]);
    HeadlessRun r;
    char buf[4096];
    for (ssize_t n; (n = read(error[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<std::size_t>(n));
    close(error[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class HeadlessTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override {
        std::string name = (std::filesystem::temp_directory_path() / "miravolt-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir = name;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    static std::string slurp(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    HeadlessRun run(const std::string& script) const {
        const std::string in = (dir / "script.txt").string(), out = (dir / "out.txt").string(),
                          err = (dir / "err.txt").string();
        std::ofstream(in, std::ios::binary) << script;
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, in.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* argv[] = {const_cast<char*>(MIRAVOLT_HEADLESS), nullptr};
        pid_t pid = 0;
        HeadlessRun r;
        const int spawned = posix_spawn(&pid, MIRAVOLT_HEADLESS, &files, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&files);
        EXPECT_EQ(spawned, 0) << "cannot start " << MIRAVOLT_HEADLESS;
        if (spawned != 0) return r;
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
};
