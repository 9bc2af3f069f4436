// The key decoder: byte strings and the keys they give, whole and split at every byte.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<int, int>>;  // {character, key_code}

// In the table these stand beside character 0. The pair {0, 0} is a key that gives neither a
// character nor one of these codes, and the NUL byte gives the same pair.
constexpr int LEFT = KEY_CODE_CURSOR_LEFT;
constexpr int NOT_UTF8 = KEY_CODE_NOT_UTF8;
constexpr int NOT_437 = KEY_CODE_NOT_IN_CODE_PAGE;

// Takes keys until take_key returns false, so a second call gives only what was decoded since the
// first. An empty result does not mean that the decoder holds no bytes: a lone Escape may still be
// waiting.
Keys drain(KeyDecoder& decoder) {
  Keys keys;
  KeyPress key;
  while (take_key(decoder, key)) keys.emplace_back(key.character, key.key_code);
  return keys;
}

struct Case {
  const char* name;
  // A std::string, so that it can hold a zero byte: the NUL row gives a length of 1, as a plain
  // literal would end at the zero.
  std::string bytes;
  // In order, with whatever the end of the input or the passing of time adds: the piped "ab\ncd"
  // expects a closing 13 that none of its bytes gave.
  Keys keys;
  bool piped = false;  // bytes of a pipe, whose end comes after them
};

// Some byte strings are written as two adjacent literals because a hex escape takes in every hex
// digit after it: "\xc3" followed by "a" in one literal would read as the single escape \xc3a. A
// new row is tried at every split without further code.
const std::vector<Case> CASES = {
    {"printable", "aZ9 ,", {{'a', 0}, {'Z', 0}, {'9', 0}, {' ', 0}, {',', 0}}},
    {"enter as CR, LF and CR LF once", "\r\n\n\r\r", {{13, 0}, {13, 0}, {13, 0}, {13, 0}}},
    {"LF CR is two Enters", "\n\r", {{13, 0}, {13, 0}}},
    {"backspace as DEL and ^H", "\x7f\x08", {{8, 0}, {8, 0}}},
    {"other control bytes",
     "\t\x0c\x07\x03\x1a\x01",
     {{9, 0}, {12, 0}, {7, 0}, {3, 0}, {26, 0}, {1, 0}}},
    {"NUL", std::string(1, '\0'), {{0, 0}}},
    {"UTF-8 back to code page 437",
     "\xc3\xa9\xe2\x95\x94\xe2\x98\xba\xc2\xa0",
     {{130, 0}, {201, 0}, {1, 0}, {255, 0}}},
    {"a character code page 437 lacks",
     "\xe2\x82\xac"
     "a",
     {{0, NOT_437}, {'a', 0}}},
    {"a broken UTF-8 character",
     "\xc3"
     "a\x80",
     {{0, NOT_UTF8}, {'a', 0}, {0, NOT_UTF8}}},
    {"a character cut short by the end", "a\xe2\x82", {{'a', 0}, {0, NOT_UTF8}}},
    {"a byte of another encoding (Latin-1 e acute)",
     "caf\xe9",
     {{'c', 0}, {'a', 0}, {'f', 0}, {0, NOT_UTF8}}},
    {"bytes UTF-8 does not give a character: too long, a surrogate, past the last",
     "\xe0\x81\x81\xed\xa0\x80\xf4\x90\x80\x80",
     {{0, NOT_UTF8}, {0, NOT_UTF8}, {0, NOT_UTF8}}},
    {"cursor left CSI and SS3", "\x1b[D\x1bOD", {{0, LEFT}, {0, LEFT}}},
    {"cursor left with modifiers", "\x1b[1;5D\x1b[1;2D", {{0, LEFT}, {0, LEFT}}},
    {"other cursor keys",
     "\x1b[A\x1b[B\x1b[C\x1bOA\x1b[1;5C",
     {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {"function keys SS3 and tilde",
     "\x1bOP\x1bOS\x1b[15~\x1b[24~\x1b[11~",
     {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    {"Linux console function keys", "\x1b[[A\x1b[[D\x1b[[E", {{0, 0}, {0, 0}, {0, 0}}},
    {"home, end, delete", "\x1b[H\x1b[F\x1b[3~", {{0, 0}, {0, 0}, {0, 0}}},
    {"bracketed paste around text", "\x1b[200~ab\x1b[201~", {{0, 0}, {'a', 0}, {'b', 0}, {0, 0}}},
    {"lone Escape at the end", "ab\x1b", {{'a', 0}, {'b', 0}, {27, 0}}},
    {"Alt and a letter", "abc\x1bxd", {{'a', 0}, {'b', 0}, {'c', 0}, {0, 0}, {'d', 0}}},
    {"Alt and Escape", "\x1b\x1b", {{0, 0}}},
    {"Alt and Enter", "\x1b\r", {{0, 0}}},
    {"Alt and a bracket", "\x1b[", {{0, 0}}},
    {"Alt and a character of two bytes", "\x1b\xc3\xa9z", {{0, 0}, {'z', 0}}},
    {"Alt and the cursor-left key", "\x1b\x1b[Dz", {{0, 0}, {'z', 0}}},
    {"an unfinished sequence is one key", "\x1b[1;5", {{0, 0}}},
    {"a sequence broken by a control byte", "\x1b[1\rq", {{0, 0}, {13, 0}, {'q', 0}}},
    {"a key after a sequence", "\x1b[Dx", {{0, LEFT}, {'x', 0}}},
    {"a sequence longer than any key sends is still one key",
     "\x1b[" + std::string(60, '1') + "~x",
     {{0, 0}, {'x', 0}}},
    {"a byte order mark from a terminal is a key", "\xef\xbb\xbf", {{0, NOT_437}}},
    {"piped: a byte order mark at the start is skipped",
     "\xef\xbb\xbf"
     "ab\n",
     {{'a', 0}, {'b', 0}, {13, 0}},
     true},
    {"piped: only a byte order mark", "\xef\xbb\xbf", {}, true},
    {"piped: a byte order mark after the start is a key",
     "a\xef\xbb\xbf\n",
     {{'a', 0}, {0, NOT_437}, {13, 0}},
     true},
    {"piped: a last line without its line end is ended",
     "ab\ncd",
     {{'a', 0}, {'b', 0}, {13, 0}, {'c', 0}, {'d', 0}, {13, 0}},
     true},
    {"piped: nothing after the last line end", "ab\r\n", {{'a', 0}, {'b', 0}, {13, 0}}, true},
    {"piped: empty", "", {}, true},
    {"piped: an Escape at the very end", "ab\x1b", {{'a', 0}, {'b', 0}, {27, 0}, {13, 0}}, true},
    {"piped: Escape and a letter are two keys",
     "AB\x1bXY\n",
     {{'A', 0}, {'B', 0}, {27, 0}, {'X', 0}, {'Y', 0}, {13, 0}},
     true},
    {"piped: Escape before the line end", "AB\x1b\n", {{'A', 0}, {'B', 0}, {27, 0}, {13, 0}}, true},
    {"piped: two Escapes and a character of two bytes",
     "\x1b\x1b\xc3\xa9\n",
     {{27, 0}, {27, 0}, {130, 0}, {13, 0}},
     true},
    {"piped: the sequences of keys stay one key each",
     "\x1b[D\x1bOP\x1b[1;5C\n",
     {{0, LEFT}, {0, 0}, {0, 0}, {13, 0}},
     true},
};

TEST(KeyDecoder, GivesTheKeysOfEachByteStringWholeAndSplitAtEveryByte) {
  for (const Case& c : CASES) {
    // Both bounds leave one half empty, so the whole string also goes in as one call and an empty
    // call must change nothing. The three bytes of ESC [ D give four splits.
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      KeyDecoder decoder;
      // Set before the first bytes, since it decides how a leading byte order mark and an Escape
      // before a letter are read.
      decoder.piped = c.piped;
      decode_bytes(decoder, c.bytes.substr(0, split));
      // Emptying the decoder between the halves shows that keys already taken still count: with CR
      // LF split in the middle, the Enter is taken here and the LF must not give another.
      Keys keys = drain(decoder);
      decode_bytes(decoder, c.bytes.substr(split));
      // Either call settles what is still held, such as a lone Escape, which becomes 27. Only the
      // end of a pipe also ends an unfinished last line.
      if (c.piped) {
        decode_end_of_input(decoder);
      } else {
        decode_time_passed(decoder);
      }
      Keys rest = drain(decoder);
      keys.insert(keys.end(), rest.begin(), rest.end());
      EXPECT_EQ(keys, c.keys) << c.name << ", split at " << split;
    }
  }
}

TEST(KeyDecoder, ALoneEscapeWaitsForTheRestOfASequenceUntilTimePasses) {
  KeyDecoder decoder;
  decode_bytes(decoder, "\x1b");
  EXPECT_TRUE(decoder_waiting(decoder));
  EXPECT_EQ(drain(decoder), Keys{});
  decode_time_passed(decoder);
  EXPECT_FALSE(decoder_waiting(decoder));
  decode_bytes(decoder, "[D");  // too late to be the cursor-left key
  // The parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(drain(decoder), (Keys{{27, 0}, {'[', 0}, {'D', 0}}));
}

TEST(KeyDecoder, TimePassingWithNothingPendingChangesNothing) {
  KeyDecoder decoder;
  // The CR gives its Enter at once, yet the decoder must remember it to swallow a following LF,
  // and passing time must not clear that memory.
  decode_bytes(decoder, "a\r");
  decode_time_passed(decoder);
  decode_bytes(decoder, "\n");  // still the same Enter as the CR
  EXPECT_EQ(drain(decoder), (Keys{{'a', 0}, {13, 0}}));
}

TEST(KeyDecoder, DiscardDropsKeysAndAHalfReadSequence) {
  KeyDecoder decoder;
  // Leaves three finished keys and an open sequence. If only the keys were dropped, the D below
  // would complete ESC [ 1 D instead of being a letter.
  decode_bytes(decoder, "abc\x1b[1");
  discard_keys(decoder);
  decode_bytes(decoder, "D");
  EXPECT_EQ(drain(decoder), (Keys{{'D', 0}}));
}

}  // namespace
