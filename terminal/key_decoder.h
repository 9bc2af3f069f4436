// Turns the bytes a terminal or a pipe delivers into key presses. No I/O: bytes and
// "time passed" go in, keys come out, so the caller decides how long a lone Escape waits.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "screen/console_device.h"

struct KeyDecoder {
  std::string pending;        // an escape sequence or UTF-8 character not yet complete
  std::deque<KeyPress> keys;  // decoded, in the order typed, not yet taken
  bool after_cr = false;      // the last byte was CR: a LF right after it is the same Enter
  bool after_escape = false;  // an Escape came with the key being read (Alt and a key)
  bool inside_line = false;   // a key other than Enter came since the last Enter
  // Set for piped input, which cannot be timed: a byte order mark before its first
  // character is no key, and an Escape is the Escape key unless it starts a sequence
  // (ESC [ or ESC O). On a terminal a key within the wait makes Alt and that key.
  bool piped = false;
  int start_bytes = 0;  // bytes decoded so far, counted to one past the length of that mark
};

// How long a lone Escape waits for the rest of a sequence on a terminal. A byte that
// comes within it makes one key with the Escape: the rest of a sequence, or Alt and a key.
constexpr int ESCAPE_WAIT_MS = 25;

void decode_bytes(KeyDecoder& decoder, std::string_view bytes);
// No byte came for a while: what is pending is taken as it stands (a lone Escape is the
// Escape key).
void decode_time_passed(KeyDecoder& decoder);
// The piped input has ended: as decode_time_passed, and a last line without its line
// end is ended with Enter, as a typed one would be.
void decode_end_of_input(KeyDecoder& decoder);
// True while bytes wait for the rest of their sequence.
bool decoder_waiting(const KeyDecoder& decoder);
bool take_key(KeyDecoder& decoder, KeyPress& key);
// Drops the keys typed ahead and any half-read sequence.
void discard_keys(KeyDecoder& decoder);
