// HeldStderr: what the display libraries print while SDL looks for a display.
//
// Implements: standard error (file descriptor 2) turned into a private
//   temporary file for the life of the object. Held lines are passed on to
//   the real standard error when a display was found (they may matter then),
//   and dropped when none was: the Wayland and X libraries each print a line
//   of their own about a display they could not reach (libwayland's
//   "XDG_RUNTIME_DIR is invalid or not set", Xlib's "Authorization
//   required"), and the game's own "no display found" line says it for both.
// Does not: hold anything when the descriptor cannot be saved or the file
//   cannot be made (then libraries print as they always do), or catch what
//   is written with stdio buffering after it ends (it flushes stderr first).
#pragma once

#include <cstdio>

class HeldStderr {
public:
    // Called by GameWindow just before SDL starts its video.
    HeldStderr();
    // Puts standard error back; what was held is passed on unless dropped.
    ~HeldStderr();
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    // Called by GameWindow when no display was found: the held lines go.
    void drop() { passOn_ = false; }

private:
    int saved_ = -1;  // the real standard error, while it is held
    std::FILE* file_ = nullptr;  // where it is held
    bool passOn_ = true;
};
