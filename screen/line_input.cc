// The prompted line input: the prompt, a minimal line editor over put_character, and the
// key wait that honours the break key.
#include "screen/line_input.h"

#include <array>
#include <cstdint>

#include "run/break_key.h"
#include "screen/console_device.h"
#include "screen/screen.h"

namespace {

constexpr int BACKSPACE = 8;
constexpr int ENTER = 13;
constexpr int ESCAPE = 27;
constexpr int CURSOR_LEFT_CODE = 29;
constexpr int BLANK = 32;

struct Line {
  std::array<char, LINE_INPUT_MAX> codes;
  std::array<std::uint8_t, LINE_INPUT_MAX> key_codes;  // of the key that gave each code
  int length = 0;
};

// Always one cell back, whatever the echo of the erased code did on the screen.
void erase_last(Line& line) {
  --line.length;
  put_character(CURSOR_LEFT_CODE);
  put_character(BLANK);
  put_character(CURSOR_LEFT_CODE);
}

void append(Line& line, KeyPress key) {
  if (line.length == LINE_INPUT_MAX) return;
  line.key_codes[static_cast<std::size_t>(line.length)] = key.key_code;
  line.codes[static_cast<std::size_t>(line.length++)] = static_cast<char>(key.character);
  put_character(key.character);
}

// The keys of the line that the console could not read, for a name that holds their 0.
UnreadableKeys unreadable_keys(const Line& line) {
  UnreadableKeys keys;
  for (std::size_t i = 0; i < static_cast<std::size_t>(line.length); ++i) {
    UnreadableKey why = line.key_codes[i] == KEY_CODE_NOT_UTF8 ? UnreadableKey::NOT_UTF8
                        : line.key_codes[i] == KEY_CODE_NOT_IN_CODE_PAGE
                            ? UnreadableKey::NOT_IN_CODE_PAGE
                            : UnreadableKey::NONE;
    if (why == UnreadableKey::NONE) continue;
    keys.by_position.resize(i + 1, UnreadableKey::NONE);
    keys.by_position[i] = why;
  }
  return keys;
}

}  // namespace

KeyPress read_key() {
  check_break();
  KeyPress key;
  for (;;) {
    switch (console_device().wait_key(the_screen(), key)) {
      case KeyWait::KEY:
        return key;
      case KeyWait::INTERRUPTED:
        check_break();
        break;
      case KeyWait::END_OF_INPUT:
        // No more keys can come: the run ends as if the break key had been pressed.
        keys_ended(KeysEnded::INPUT_ENDED);
      case KeyWait::TERMINAL_CLOSED:
        keys_ended(KeysEnded::TERMINAL_CLOSED);
      case KeyWait::UNREADABLE:
        keys_unreadable(console_device().unreadable_reason());
    }
  }
}

TypedLine read_typed_line(TextView prompt, PromptFlags flags) {
  put_characters(prompt);
  if (!flags.no_question_mark) put_characters("? ");
  set_cursor_visible(true);
  Line line;
  for (;;) {
    KeyPress key = read_key();
    if (key.character == BACKSPACE || key.key_code == KEY_CODE_CURSOR_LEFT) {
      if (line.length > 0) erase_last(line);
    } else if (key.character == ESCAPE) {
      while (line.length > 0) erase_last(line);
    } else if (key.character == ENTER) {
      break;
    } else {
      append(line, key);
    }
    console_device().screen_changed(the_screen());
  }
  set_cursor_visible(false);
  if (!flags.stay_on_line) end_line();
  return {Text(TextView(line.codes.data(), static_cast<std::size_t>(line.length))),
          unreadable_keys(line)};
}

Text answer_prompted_line(TextView prompt, PromptFlags flags, TextView codes) {
  put_characters(prompt);
  if (!flags.no_question_mark) put_characters("? ");
  TextView kept = codes.substr(0, LINE_INPUT_MAX);
  for (char code : kept) put_character(static_cast<std::uint8_t>(code));
  console_device().screen_changed(the_screen());
  if (!flags.stay_on_line) end_line();
  return Text(kept);
}
