// Helpers for the tests of the two conversion programs: building record bytes by hand
// and reading the error line and the screen a run left behind.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "support/scripted_console.h"

inline std::string bytes_of(std::initializer_list<int> codes) {
  std::string bytes;
  for (int code : codes) bytes.push_back(static_cast<char>(code));
  return bytes;
}

inline std::string spaces(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
inline std::string zeros(int n) { return std::string(static_cast<std::size_t>(n), '\0'); }

// `record` with `bytes` laid over it from `offset`.
inline std::string patched(std::string record, int offset, std::string_view bytes) {
  record.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
  return record;
}

// The trimmed row of `screen` that holds an error line, or "" when there is none.
inline std::string error_line(const TextScreen& screen) {
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string text = row_text(screen, row);
    if (text.rfind("Error ", 0) == 0) return text;
  }
  return "";
}

// Keys for the typed lines, each ended by Enter.
inline std::vector<KeyPress> typed_lines(std::initializer_list<std::string_view> lines) {
  std::vector<KeyPress> keys;
  for (std::string_view line : lines) {
    for (KeyPress key : keys_for(line)) keys.push_back(key);
    keys.push_back(KeyPress{13, KEY_CODE_NONE});
  }
  return keys;
}
