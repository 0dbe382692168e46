// ReplayFile with POSIX calls (see replay_file.h): O_APPEND makes each
// write land whole at the file's end, even with several games writing.
#include "platform/replay_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/utf8.h"

ReplayFile::ReplayFile(const std::string& path) : path_(path) {
    if (path.empty()) return;
    handle_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (handle_ < 0) throw std::runtime_error("cannot open " + printable(path, 1024) + " to record replays: " + std::strerror(errno));
}

ReplayFile::~ReplayFile() {
    if (handle_ >= 0) ::close(static_cast<int>(handle_));
}

std::string ReplayFile::append(std::string_view token) {
    if (handle_ < 0) return {};
    if (token.empty()) return "miravolt: this game's keys do not fit in a replay token; it is not recorded\n";
    const std::string line = std::string(token) + "\n";
    const ssize_t wrote = ::write(static_cast<int>(handle_), line.data(), line.size());
    if (wrote == static_cast<ssize_t>(line.size())) return {};
    const int error = wrote < 0 ? errno : ENOSPC;
    // A short write left part of a line: it is ended, so the next token
    // starts a line of its own, and the part is a token found cut.
    if (wrote > 0) (void)!::write(static_cast<int>(handle_), "\n", 1);
    return "miravolt: cannot record the replay in " + printable(path_, 1024) + ": " + std::strerror(error) + "\n";
}
