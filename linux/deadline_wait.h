// The Linux hosts' wait: one sleep on their descriptors until one is
// readable or the next due time comes.
//
// Implements: a single ppoll with the time left to the deadline, to the
//   nanosecond, so a tick costs one wake-up and starts within microseconds of
//   its time; no timeout at all without a deadline, so the waiting screens
//   cost no wake-up.
// Does not: read anything, or know the game (the host reads what woke it).
#pragma once

#include <poll.h>

#include <optional>
#include <span>

#include "platform/tick_grid.h"

// Called by the host's loop with its descriptors (POLLIN asked for each):
// true once one is readable (their revents say which), false once the
// deadline has come. A signal that interrupts the wait counts as readable
// with no revents set, so the host looks at its descriptors again.
// Throws std::runtime_error when the wait itself fails.
bool waitUntil(std::span<pollfd> fds, const std::optional<TickClock::time_point>& deadline);
