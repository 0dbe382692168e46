// HeldStderr (see held_stderr.h).
#include "linux/held_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// Copies until read gives end of file or an error; a write that returns 0 or less ends the copy.
void copyAll(int from, int to) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n <= 0) return;
        // Loops over partial writes until the whole chunk is written.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
            if (w <= 0) return;
            done += w;
        }
    }
}

}  // namespace

HeldStderr::HeldStderr() {
    // Text already buffered goes to the real standard error, not into the file.
    std::fflush(stderr);
    // An unnamed file, gone once closed.
    file_ = std::tmpfile();
    if (!file_) return;
    // Saved above descriptor 0 with close-on-exec, so child processes do not inherit it.
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // On any failure the object holds nothing and the destructor does nothing, since saved_ is -1.
    if (saved_ < 0 || dup2(fileno(file_), STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        std::fclose(file_);
        saved_ = -1;
        file_ = nullptr;
    }
}

HeldStderr::~HeldStderr() {
    if (saved_ < 0) return;
    // Text buffered while held goes into the file before descriptor 2 is put back.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    // Rewinds first, because the writes left the offset at the end, then copies everything to the
    // restored standard error.
    if (passOn_ && lseek(fileno(file_), 0, SEEK_SET) == 0) copyAll(fileno(file_), STDERR_FILENO);
    std::fclose(file_);
}
