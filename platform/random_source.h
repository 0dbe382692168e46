// Uniform random numbers in [0, 1) from the standard library's generator.
// It keeps its seed and counts its draws, which is all a replay needs to
// give a game the same numbers again (platform/replay_token.h).
#pragma once

#include <cstdint>
#include <random>

class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed = 1) : engine_(seed), seed_(seed) {}
    void seed(std::uint64_t s) {
        engine_.seed(s);
        seed_ = s;
        draws_ = 0;
    }
    void seedFromClock();
    // 53 random bits scaled by 2^-53: never 1.0, unlike some float paths.
    double next() {
        ++draws_;
        return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    }
    // Skips n draws, as if next() had been called n times.
    void skip(std::uint64_t n) {
        engine_.discard(n);
        draws_ += n;
    }
    std::uint64_t seedValue() const { return seed_; }
    std::uint64_t draws() const { return draws_; }

private:
    std::mt19937_64 engine_;
    std::uint64_t seed_;
    std::uint64_t draws_ = 0;
};
