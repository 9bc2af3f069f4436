// What the codes of a typed line do not tell of its keys, by their place in the line: the
// keys that came as a character 0 although a character was typed (the console could not
// read them), and the characters typed that are not the ones their codes stand for (the
// glyph of a control code, beta for the code of sharp s). It travels with the typed
// answer to where the line leaves the screen: the file system's name of a typed file name
// (whose zero byte is error 64, explained), and a count quoted on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Why a typed key came as a key without a character although one was typed: the console
// could not read it, or its code is one that the screen acts on (the glyph of a line end),
// which the line cannot show.
enum class UnreadableKey : std::uint8_t { NONE, NOT_UTF8, NOT_IN_CODE_PAGE, ACTS_ON_SCREEN };

struct TypedKeys {
  std::vector<UnreadableKey> unreadable;  // up to the last key that could not be read
  std::vector<char32_t> typed;            // up to the last character its code does not tell

  // Why the 0 at `position` is there: NONE when no key that could not be read put it
  // there (a function key does, and gives the same 0).
  UnreadableKey unreadable_at(std::size_t position) const {
    return position < unreadable.size() ? unreadable[position] : UnreadableKey::NONE;
  }
};

// The keys of a line cut to its first `length` codes.
TypedKeys first_keys(const TypedKeys& keys, std::size_t length);

// The character that the code at `position` of the typed line `line` was typed as: the
// character noted for it when that has this code, else the character the code stands for
// (typed_code_character).
char32_t typed_character(std::string_view line, const TypedKeys& keys, std::size_t position);

// `count` codes of the typed line `line` from `from`, in UTF-8 as they were typed.
std::string typed_text_in_utf8(std::string_view line, const TypedKeys& keys, std::size_t from = 0,
                               std::size_t count = std::string_view::npos);

// A line given in UTF-8, such as an option's answer, as the keys that type it give it:
// its codes of code page 437 and the characters typed that they do not tell (beta, the
// glyph of a control code), so that it reaches the disk as the same line typed would.
struct TypedUtf8 {
  std::string codes;
  TypedKeys keys;
};
// Nothing when the line holds a byte that is not UTF-8 or a character that code page 437
// does not have (a control character among them).
std::optional<TypedUtf8> typed_line_of_utf8(std::string_view text);
