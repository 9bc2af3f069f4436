// What the console could not read of a typed line: the keys that came as a character 0
// although a character was typed, by their place in the line. It travels with the typed
// answer to where a zero byte in it is explained (error 64 of a typed file name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Why a typed key came as a key without a character although one was typed.
enum class UnreadableKey : std::uint8_t { NONE, NOT_UTF8, NOT_IN_CODE_PAGE };

struct UnreadableKeys {
  std::vector<UnreadableKey> by_position;  // up to the last key that could not be read

  // Why the 0 at `position` is there: NONE when no key that could not be read put it
  // there (a function key does, and gives the same 0).
  UnreadableKey at(std::size_t position) const {
    return position < by_position.size() ? by_position[position] : UnreadableKey::NONE;
  }
};
