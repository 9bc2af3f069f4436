// The prompted line input: the prompt, a minimal line editor over put_character, and the
// key wait that honours the break key.
#include "screen/line_input.h"

#include <array>
#include <cstdint>

#include "run/break_key.h"
#include "screen/console_device.h"
#include "screen/screen.h"
#include "values/cp437_glyphs.h"

namespace {

constexpr int BACKSPACE = 8;
constexpr int ENTER = 13;
constexpr int ESCAPE = 27;
constexpr int CURSOR_LEFT_CODE = 29;
constexpr int BLANK = 32;

struct Line {
  std::array<char, LINE_INPUT_MAX> codes;
  std::array<std::uint8_t, LINE_INPUT_MAX> key_codes;  // of the key that gave each code
  std::array<char32_t, LINE_INPUT_MAX> typed;          // the character typed for it, or 0
  int length = 0;
};

// A key of the editor: Backspace, cursor left, Escape or Enter as a key sends it, never a
// typed character that code page 437 shows with the code of one (the inverse bullet of
// code 8, the left arrow of code 27).
bool editor_key(KeyPress key, int character) {
  return key.typed == 0 && key.character == character;
}

// A typed character whose code the screen acts on (the glyph of a line end, of a bell)
// cannot be shown by its code: it comes into the line as a key that could not be read.
KeyPress as_shown(KeyPress key) {
  if (key.typed != 0 && acts_on_screen(key.character)) {
    return KeyPress{0, KEY_CODE_ACTS_ON_SCREEN, key.typed};
  }
  return key;
}

// Always one cell back, whatever the echo of the erased code did on the screen.
void erase_last(Line& line) {
  --line.length;
  put_character(CURSOR_LEFT_CODE);
  put_character(BLANK);
  put_character(CURSOR_LEFT_CODE);
}

void append(Line& line, KeyPress key) {
  if (line.length == LINE_INPUT_MAX) return;
  const auto at = static_cast<std::size_t>(line.length++);
  line.key_codes[at] = key.key_code;
  line.typed[at] = key.typed;
  line.codes[at] = static_cast<char>(key.character);
  put_character(key.character);
}

UnreadableKey unreadable_key_of(std::uint8_t key_code) {
  switch (key_code) {
    case KEY_CODE_NOT_UTF8:
      return UnreadableKey::NOT_UTF8;
    case KEY_CODE_NOT_IN_CODE_PAGE:
      return UnreadableKey::NOT_IN_CODE_PAGE;
    case KEY_CODE_ACTS_ON_SCREEN:
      return UnreadableKey::ACTS_ON_SCREEN;
    default:
      return UnreadableKey::NONE;
  }
}

// What the codes of the line do not tell of its keys: those the console could not read,
// for a name that holds their 0, and the characters typed that are not the ones their
// codes stand for, for a name and a count that leave the screen as they were typed.
TypedKeys typed_keys(const Line& line) {
  TypedKeys keys;
  for (std::size_t i = 0; i < static_cast<std::size_t>(line.length); ++i) {
    const UnreadableKey why = unreadable_key_of(line.key_codes[i]);
    if (why != UnreadableKey::NONE) {
      keys.unreadable.resize(i + 1, UnreadableKey::NONE);
      keys.unreadable[i] = why;
    }
    const char32_t typed = line.typed[i];
    if (typed != 0 && typed != typed_code_character(static_cast<std::uint8_t>(line.codes[i]))) {
      keys.typed.resize(i + 1, 0);
      keys.typed[i] = typed;
    }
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
    if (editor_key(key, BACKSPACE) || key.key_code == KEY_CODE_CURSOR_LEFT) {
      if (line.length > 0) erase_last(line);
    } else if (editor_key(key, ESCAPE)) {
      while (line.length > 0) erase_last(line);
    } else if (editor_key(key, ENTER)) {
      break;
    } else {
      append(line, as_shown(key));
    }
    console_device().screen_changed(the_screen());
  }
  set_cursor_visible(false);
  if (!flags.stay_on_line) end_line();
  return {Text(TextView(line.codes.data(), static_cast<std::size_t>(line.length))),
          typed_keys(line)};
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
