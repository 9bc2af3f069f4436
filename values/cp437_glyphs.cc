// The code page 437 glyph table and its ASCII stand-ins.
#include "values/cp437_glyphs.h"

namespace {

// Codes 128-255; codes 32-126 are ASCII; 1-31 and 127 are the pictures below.
constexpr char32_t PICTURES[32] = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t HOUSE = U'\u2302';

// The rows serve both directions: cp437_code_for searches the same entries, so changing one
// changes what is shown and what a typed character becomes.
constexpr char32_t UPPER[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248
};

// ASCII stand-ins for codes 0-31 and 128-255: box lines as = - | +, blocks as #.
constexpr char ASCII_PICTURES[] = " oo????*?o?????*><|!PS-|^v><L-^v";
constexpr char ASCII_UPPER[] =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--?\?!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd?fen"
    "=?><?\?/~o..?n2# ";

// Expects a code from 0 to 255. Example: 225 reads UPPER[97], U+00DF.
char32_t table_character(int code) {
  if (code < 32) return PICTURES[code];
  if (code < 127) return static_cast<char32_t>(code);
  if (code == 127) return HOUSE;
  return UPPER[code - 128];
}

}  // namespace

char32_t cp437_glyph(std::uint8_t code) {
  // 255 must be caught before the look-up, because its table entry is the no-break space.
  if (code == 0 || code == 255) return U' ';
  return table_character(code);
}

// The look-up would turn 0 into a space, so 0 is answered first.
char32_t cp437_character(std::uint8_t code) { return code == 0 ? U'\0' : table_character(code); }

char cp437_ascii_glyph(std::uint8_t code) {
  if (code < 32) return ASCII_PICTURES[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '?';
  return ASCII_UPPER[code - 128];
}

// Control characters match no entry: a typed U+000A gives 0, while the picture U+263A gives 1.
std::uint8_t cp437_code_for(char32_t character) {
  if (character >= 32 && character < 127) return static_cast<std::uint8_t>(character);
  if (character == U'\u03B2') return 225;  // beta is written with the sharp s
  // The search starts at 1, so a result of 0 can only mean that nothing matched.
  for (int code = 1; code < 256; ++code) {
    if (table_character(code) == character) return static_cast<std::uint8_t>(code);
  }
  return 0;
}

// Example: U+2302 takes the three-byte branch and becomes E2 8C 82.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::size_t utf8_lead_length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  // C0 and C1 could only start values below 0x80, which fit in one byte.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// `value` may already be overwritten when 0 is returned, so it is meaningful only with a non-zero
// length.
std::size_t utf8_character_at(std::string_view bytes, char32_t& value) {
  constexpr char32_t SMALLEST[5] = {0, 0, 0x80, 0x800, 0x10000};
  auto lead = static_cast<std::uint8_t>(bytes[0]);
  std::size_t length = utf8_lead_length(lead);
  if (length == 0 || length > bytes.size()) return 0;
  // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. A single
  // byte needs its own case, since 0x3F would drop bit 6 of a letter.
  value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<std::uint8_t>(bytes[i]);
    if ((next & 0xC0) != 0x80) return 0;
    value = (value << 6) | (next & 0x3F);
  }
  // The lead alone cannot settle these cases. E0 80 AF decodes to 0x2F, below the 0x800 that three
  // bytes require, and F4 90 80 80 to 0x110000.
  bool refused =
      value < SMALLEST[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF;
  return refused ? 0 : length;
}

char32_t typed_code_character(std::uint8_t code) {
  // Code 1 stays U+0001 here, not the picture U+263A; typed_line_of_utf8 relies on that difference
  // to note a typed picture.
  return code < 0x80 ? static_cast<char32_t>(code) : cp437_character(code);
}
