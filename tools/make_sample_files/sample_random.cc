// SplitMix64: a tiny generator with good spread, plenty for filler data.
#include "tools/make_sample_files/sample_random.h"

SampleRandom seed_random(std::uint64_t seed) { return SampleRandom{seed}; }

std::uint64_t next_random(SampleRandom& random) {
  random.state += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = random.state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

std::uint32_t random_below(SampleRandom& random, std::uint32_t bound) {
  // The high 32 bits scaled to the bound: no modulo, no loop, the same on every platform.
  std::uint64_t high = next_random(random) >> 32;
  return static_cast<std::uint32_t>((high * bound) >> 32);
}

bool random_chance(SampleRandom& random, std::uint32_t one_in) {
  return random_below(random, one_in) == 0;
}
