// The key decoder: Enter, Backspace, Escape, UTF-8 characters back to code page 437,
// and every escape sequence a key sends, and Alt with a key, as one key.
#include "terminal/key_decoder.h"

#include <cstdint>

#include "values/cp437_glyphs.h"

namespace {

constexpr std::uint8_t ESC = 27;
constexpr std::uint8_t ENTER = 13;
constexpr std::uint8_t BACKSPACE = 8;
constexpr std::size_t LONGEST_SEQUENCE = 32;
constexpr char32_t BYTE_ORDER_MARK = 0xFEFF;
constexpr int BYTE_ORDER_MARK_LENGTH = 3;

// Every key leaves here. A key that came after an Escape within the wait is Alt and that
// key: one key without a character, whatever it was alone.
void push(KeyDecoder& decoder, std::uint8_t character, std::uint8_t key_code = KEY_CODE_NONE,
          char32_t typed = 0) {
  if (decoder.after_escape) {
    character = 0;
    key_code = KEY_CODE_NONE;
    typed = 0;
    decoder.after_escape = false;
  }
  decoder.keys.push_back(KeyPress{character, key_code, typed});
  decoder.inside_line = character != ENTER;
}

bool is_parameter_or_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x3F; }
bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }

// A whole character: its code page 437 code, or a key without a character that says why
// it has none; with the character itself, as it was typed.
void push_character(KeyDecoder& decoder, char32_t value) {
  std::uint8_t code = cp437_code_for(value);
  push(decoder, code, code == 0 ? KEY_CODE_NOT_IN_CODE_PAGE : KEY_CODE_NONE, value);
}

void decode_plain(KeyDecoder& decoder, std::uint8_t b, bool was_cr) {
  if (b == '\n' && was_cr) return;
  if (b == '\r') decoder.after_cr = true;
  if (b == ESC) {
    decoder.pending.assign(1, static_cast<char>(b));
  } else if (b == '\r' || b == '\n') {
    push(decoder, ENTER);
  } else if (b == 127 || b == BACKSPACE) {
    push(decoder, BACKSPACE);
  } else if (b < 0x80) {
    push(decoder, b);
  } else if (utf8_lead_length(b) != 0) {
    decoder.pending.assign(1, static_cast<char>(b));
  } else {
    push(decoder, 0, KEY_CODE_NOT_UTF8);  // a byte that starts no character
  }
}

void finish_sequence(KeyDecoder& decoder, std::uint8_t final_byte) {
  const std::string& seq = decoder.pending;
  bool linux_function_key = seq.size() >= 3 && seq[1] == '[' && seq[2] == '[';
  if (final_byte == 'D' && !linux_function_key) {
    push(decoder, 0, KEY_CODE_CURSOR_LEFT);
  } else {
    push(decoder, 0);
  }
  decoder.pending.clear();
}

// Returns false when `b` does not belong to the sequence and must be decoded afresh.
bool decode_escape(KeyDecoder& decoder, std::uint8_t b) {
  std::string& seq = decoder.pending;
  if (seq.size() == 1) {
    if (b == '[' || b == 'O') {
      seq += static_cast<char>(b);
      return true;
    }
    seq.clear();
    if (decoder.piped) {
      push(decoder, ESC);  // a script's Escape: the byte after it is a key of its own
    } else {
      // Alt and a key: the key that starts with `b` becomes one key with the Escape.
      decoder.after_escape = true;
    }
    return false;
  }
  // The Linux console's function keys: ESC [ [ and one letter.
  if (seq.size() == 2 && seq[1] == '[' && b == '[') {
    seq += static_cast<char>(b);
    return true;
  }
  bool linux_form = seq.size() == 3 && seq[2] == '[';
  if (is_final(b) || (linux_form && b >= 0x20 && b < 0x7F)) {
    finish_sequence(decoder, b);
    return true;
  }
  if (is_parameter_or_intermediate(b)) {
    // Only the start of an overlong sequence is kept; it still ends as one key.
    if (seq.size() < LONGEST_SEQUENCE) seq += static_cast<char>(b);
    return true;
  }
  push(decoder, 0);  // a sequence broken by another byte still counts as one key
  seq.clear();
  return false;
}

// Returns false when `b` does not continue the character and must be decoded afresh.
bool decode_utf8(KeyDecoder& decoder, std::uint8_t b) {
  std::string& bytes = decoder.pending;
  if ((b & 0xC0) != 0x80) {
    push(decoder, 0, KEY_CODE_NOT_UTF8);  // a character cut short
    bytes.clear();
    return false;
  }
  bytes += static_cast<char>(b);
  if (bytes.size() == utf8_lead_length(static_cast<std::uint8_t>(bytes[0]))) {
    char32_t value = 0;
    if (utf8_character_at(bytes, value) == 0) {
      push(decoder, 0, KEY_CODE_NOT_UTF8);  // overlong, a surrogate, past the last character
    } else if (!decoder.piped || value != BYTE_ORDER_MARK ||
               decoder.start_bytes != BYTE_ORDER_MARK_LENGTH) {
      push_character(decoder, value);  // anything but the byte order mark that starts a pipe
    }
    bytes.clear();
  }
  return true;
}

void decode_byte(KeyDecoder& decoder, std::uint8_t b) {
  // Counted one past the mark's length: a mark that ends later did not start the input.
  if (decoder.start_bytes <= BYTE_ORDER_MARK_LENGTH) ++decoder.start_bytes;
  bool was_cr = decoder.after_cr;
  decoder.after_cr = false;
  if (!decoder.pending.empty()) {
    bool taken = static_cast<std::uint8_t>(decoder.pending[0]) == ESC ? decode_escape(decoder, b)
                                                                      : decode_utf8(decoder, b);
    if (taken) return;
  }
  decode_plain(decoder, b, was_cr);
}

}  // namespace

void decode_bytes(KeyDecoder& decoder, std::string_view bytes) {
  for (char c : bytes) decode_byte(decoder, static_cast<std::uint8_t>(c));
}

void decode_time_passed(KeyDecoder& decoder) {
  std::string& seq = decoder.pending;
  if (seq.empty()) return;
  // Escape alone is the Escape key; anything else half read (a sequence cut short, Alt
  // and '[', a broken character) is one key without a character.
  bool escape = static_cast<std::uint8_t>(seq[0]) == ESC;
  bool lone_escape = escape && seq.size() == 1;
  seq.clear();
  push(decoder, lone_escape ? ESC : 0, escape ? KEY_CODE_NONE : KEY_CODE_NOT_UTF8);
}

void decode_end_of_input(KeyDecoder& decoder) {
  decode_time_passed(decoder);
  if (decoder.inside_line) push(decoder, ENTER);
}

bool decoder_waiting(const KeyDecoder& decoder) { return !decoder.pending.empty(); }

bool take_key(KeyDecoder& decoder, KeyPress& key) {
  if (decoder.keys.empty()) return false;
  key = decoder.keys.front();
  decoder.keys.pop_front();
  return true;
}

void discard_keys(KeyDecoder& decoder) {
  decoder.keys.clear();
  decoder.pending.clear();
  decoder.after_cr = false;
  decoder.after_escape = false;
  decoder.inside_line = false;
}
