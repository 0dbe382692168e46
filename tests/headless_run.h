// Runs the headless driver as a separate program on a script, with its
// standard input, output and error in files of a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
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
