// The Linux hosts' closing signals (see stop_signals.h).
#include "linux/stop_signals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <stdexcept>

namespace {

sigset_t closingSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

StopSignals::StopSignals() {
    const sigset_t set = closingSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) throw std::runtime_error("cannot block the closing signals");
    fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) {
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        throw std::runtime_error("cannot read the closing signals");
    }
}

StopSignals::~StopSignals() {
    // The signal that ended the game is taken here: unblocked, it would end
    // the program a second time, by the signal.
    signalfd_siginfo taken;
    while (read(fd_, &taken, sizeof taken) == static_cast<ssize_t>(sizeof taken)) {
    }
    close(fd_);
    const sigset_t set = closingSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}
