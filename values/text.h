// The text type: 0 to 32767 arbitrary bytes with value semantics, and the text storage
// that every live text and every record buffer is counted against (64 KiB; error 14
// when a new text does not fit).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int MAX_TEXT_LENGTH = 32767;
constexpr int TEXT_STORAGE_SIZE = 65536;

using TextView = std::string_view;

// Counts `bytes` as taken from the text storage; error 14 when they do not fit.
void reserve_text_storage(int bytes);
void release_text_storage(int bytes);
int text_storage_used();

class Text {
 public:
  Text() = default;
  explicit Text(TextView bytes);
  Text(const Text& other);
  Text(Text&& other) noexcept;
  Text& operator=(const Text& other);
  Text& operator=(Text&& other) noexcept;
  ~Text();

  TextView view() const { return bytes_; }
  int length() const { return static_cast<int>(bytes_.size()); }
  std::uint8_t at(int index) const { return static_cast<std::uint8_t>(bytes_[index]); }
  operator TextView() const { return bytes_; }  // NOLINT: texts read as views everywhere

 private:
  friend Text adopt_text(std::string&& bytes);
  std::string bytes_;
};

// A text that takes over `bytes` without copying them (for operations that build their
// result in place); counted against the text storage like any other.
Text adopt_text(std::string&& bytes);

bool operator==(const Text& a, const Text& b);
