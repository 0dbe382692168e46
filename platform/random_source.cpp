/*
 * Seeds the generator from the high-resolution clock's current tick count.
 */
#include "platform/random_source.h"

#include <chrono>

void RandomSource::seedFromClock() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    seed(static_cast<std::uint64_t>(now));
}
