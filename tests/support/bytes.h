// Byte strings for tests: records and fields built by hand.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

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
