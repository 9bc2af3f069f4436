// Short moves and fills of bytes without a call: a field's value into its record buffer,
// a run of characters and its attribute into the screen. Overlapping ranges move as
// with memmove.
#pragma once

#include <cstddef>
#include <cstring>

// A move of `count` bytes, between CHUNK and 2 * CHUNK, with two fixed-size loads and
// two stores: both loads come before either store.
template <std::size_t CHUNK>
inline void move_two_chunks(char* to, const char* from, std::size_t count) {
  char head[CHUNK];
  char tail[CHUNK];
  std::memcpy(head, from, CHUNK);
  std::memcpy(tail, from + count - CHUNK, CHUNK);
  std::memcpy(to, head, CHUNK);
  std::memcpy(to + count - CHUNK, tail, CHUNK);
}

// memmove for short moves, inlined into its callers, where the count is often small or
// known while compiling (then only one of the ways is left).
[[gnu::always_inline]] inline void move_bytes(char* to, const char* from, std::size_t count) {
  if (count >= 16) {
    if (count <= 32) {
      move_two_chunks<16>(to, from, count);
    } else if (count <= 64) {
      move_two_chunks<32>(to, from, count);
    } else {
      std::memmove(to, from, count);
    }
  } else if (count >= 8) {
    move_two_chunks<8>(to, from, count);
  } else if (count >= 4) {
    move_two_chunks<4>(to, from, count);
  } else if (count >= 2) {
    move_two_chunks<2>(to, from, count);
  } else if (count == 1) {
    *to = *from;
  }
}

// `count` bytes of `byte`, between CHUNK and 2 * CHUNK, with two fixed-size stores.
template <std::size_t CHUNK>
inline void fill_two_chunks(char* to, char byte, std::size_t count) {
  char chunk[CHUNK];
  std::memset(chunk, byte, CHUNK);
  std::memcpy(to, chunk, CHUNK);
  std::memcpy(to + count - CHUNK, chunk, CHUNK);
}

// memset for short fills, as move_bytes is memmove.
[[gnu::always_inline]] inline void fill_bytes(char* to, char byte, std::size_t count) {
  if (count >= 16) {
    if (count <= 32) {
      fill_two_chunks<16>(to, byte, count);
    } else if (count <= 64) {
      fill_two_chunks<32>(to, byte, count);
    } else {
      std::memset(to, byte, count);
    }
  } else if (count >= 8) {
    fill_two_chunks<8>(to, byte, count);
  } else if (count >= 4) {
    fill_two_chunks<4>(to, byte, count);
  } else if (count >= 2) {
    fill_two_chunks<2>(to, byte, count);
  } else if (count == 1) {
    *to = byte;
  }
}
