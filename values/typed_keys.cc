// The keys of a typed line that its codes do not tell, and the line as it was typed.
#include "values/typed_keys.h"

#include "values/cp437_glyphs.h"

TypedKeys first_keys(const TypedKeys& keys, std::size_t length) {
  TypedKeys first = keys;
  if (first.unreadable.size() > length) first.unreadable.resize(length);
  if (first.typed.size() > length) first.typed.resize(length);
  return first;
}

char32_t typed_character(std::string_view line, const TypedKeys& keys, std::size_t position) {
  const auto code = static_cast<std::uint8_t>(line[position]);
  const char32_t noted = position < keys.typed.size() ? keys.typed[position] : 0;
  // A code 0 stands for a key that could not be read, whatever was typed for it.
  if (noted != 0 && code != 0 && cp437_code_for(noted) == code) return noted;
  return typed_code_character(code);
}

std::string typed_text_in_utf8(std::string_view line, const TypedKeys& keys, std::size_t from,
                               std::size_t count) {
  std::string out;
  const std::size_t end = from + line.substr(from, count).size();
  for (std::size_t i = from; i < end; ++i) append_utf8(out, typed_character(line, keys, i));
  return out;
}

std::optional<TypedUtf8> typed_line_of_utf8(std::string_view text) {
  TypedUtf8 line;
  for (std::size_t i = 0; i < text.size();) {
    char32_t character = 0;
    const std::size_t length = utf8_character_at(text.substr(i), character);
    if (length == 0) return std::nullopt;
    i += length;
    const std::uint8_t code = cp437_code_for(character);
    if (code == 0) return std::nullopt;
    if (character != typed_code_character(code)) {
      line.keys.typed.resize(line.codes.size() + 1, 0);
      line.keys.typed.back() = character;
    }
    line.codes += static_cast<char>(code);
  }
  return line;
}
