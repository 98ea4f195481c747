// Seeded random numbers: the same seed gives the same sequence on every target.
#pragma once

#include <cstdint>

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    /// A whole number in [min, max): the upper bound is excluded. Returns min when max <= min.
    int Range(int min, int max);
    /// A fraction in [min, max]: both bounds included.
    float Range(float min, float max);
    /// A fraction in [0, 1].
    float Value();
    uint64_t Next();

private:
    uint64_t state_[2] = {};
};
