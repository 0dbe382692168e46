// The Linux hosts' closing signals: SIGINT, SIGTERM and SIGHUP end the game
// the way closing its window does, with status 0.
//
// Implements: those signals blocked and read from a descriptor (signalfd)
//   that the host's wait watches beside its display's, so a signal ends the
//   loop between two events, never inside one.
// Does not: end anything itself (the host returns when it is readable).
#pragma once

class StopSignals {
public:
    // Called once by the host before its loop. Throws std::runtime_error
    // when the signals cannot be read from a descriptor.
    StopSignals();
    // Unblocks the signals again, so a later one ends the program as usual.
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The descriptor to wait on: readable once a closing signal came.
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};
