// The sample data's own random numbers: the same seed gives the same files on every
// machine and library version (std distributions do not promise that).
#pragma once

#include <cstdint>

struct SampleRandom {
  std::uint64_t state;
};

SampleRandom seed_random(std::uint64_t seed);
std::uint64_t next_random(SampleRandom& random);
// A whole number from 0 to `bound` - 1; `bound` must be at least 1.
std::uint32_t random_below(SampleRandom& random, std::uint32_t bound);
// True about once in `one_in` draws.
bool random_chance(SampleRandom& random, std::uint32_t one_in);
