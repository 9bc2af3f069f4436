// Code page 437 characters as the terminal shows them: their Unicode characters, a plain
// ASCII stand-in for terminals without UTF-8, and the way back from a typed character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character a cell with `code` shows; 0, 32 and 255 show as a blank, never a control.
char32_t cp437_glyph(std::uint8_t code);
// The character code page 437 defines for `code`: as cp437_glyph, but 255 is the no-break
// space U+00A0 and 0 is U+0000, for text that leaves the screen.
char32_t cp437_character(std::uint8_t code);
// The nearest printable ASCII character, or '?'.
char cp437_ascii_glyph(std::uint8_t code);
// The code of a typed character, 0 when code page 437 has none.
std::uint8_t cp437_code_for(char32_t character);

void append_utf8(std::string& out, char32_t character);
// The length of the UTF-8 character that `lead` starts, 0 for a byte that starts none
// (a continuation byte, a lead that only starts a value written in more bytes than it
// needs or one past the last character).
std::size_t utf8_lead_length(std::uint8_t lead);
// The length of the whole UTF-8 character at the start of `bytes` (non-empty) and its
// value; 0 when the bytes there are no character (a lone or cut-short byte, a value written
// in more bytes than it needs, a surrogate, one past the last character).
std::size_t utf8_character_at(std::string_view bytes, char32_t& value);
// The character a code of a typed line stands for when nothing else is known of its key:
// below 128 the byte it is (a control code too, as a key sends it), from 128 on the
// character of code page 437.
char32_t typed_code_character(std::uint8_t code);
