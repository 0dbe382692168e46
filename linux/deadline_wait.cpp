// The Linux hosts' wait (see deadline_wait.h).
#include "linux/deadline_wait.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

bool waitUntil(std::span<pollfd> fds, const std::optional<TickClock::time_point>& deadline) {
    // Cleared first, so a false return or an EINTR wake leaves no readiness from an earlier call.
    for (pollfd& fd : fds) fd.revents = 0;
    timespec timeout{};
    if (deadline) {
        const auto left = *deadline - TickClock::now();
        // A deadline already past returns at once, without looking at the descriptors.
        if (left <= TickClock::duration::zero()) return false;
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        // Example: 1.5 s left gives 1 s and 500000000 ns.
        timeout = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    }
    const int ready = ppoll(fds.data(), fds.size(), deadline ? &timeout : nullptr, nullptr);
    if (ready > 0) return true;
    if (ready == 0) return false;
    // An interrupted wait counts as readable, so the host looks at its descriptors again.
    if (errno == EINTR) return true;
    throw std::runtime_error(std::string("cannot wait for events: ") + std::strerror(errno));
}
