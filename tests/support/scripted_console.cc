// The tests' scripted console.
#include "support/scripted_console.h"

#include "errors/break_key.h"
#include "errors/failures.h"
#include "frame/frame.h"

std::string ScriptedConsole::take_over() {
  taken_over = true;
  return refusal;
}

void ScriptedConsole::screen_changed(const TextScreen&) { ++screen_changes; }

KeyWait ScriptedConsole::wait_key(const TextScreen& screen, KeyPress& key) {
  screen_changed(screen);
  if (before_key_wait) before_key_wait(next_key);
  if (break_pending()) return KeyWait::INTERRUPTED;
  if (next_key >= keys.size()) return KeyWait::END_OF_INPUT;
  key = keys[next_key++];
  return KeyWait::KEY;
}

void ScriptedConsole::discard_typeahead() {
  ++typeahead_discards;
  next_key = keys.size();
}

void ScriptedConsole::sound_beep() { ++beeps; }

void ScriptedConsole::give_back(const TextScreen& screen) {
  given_back = true;
  final_screen = screen;
}

std::vector<KeyPress> keys_for(std::string_view typed) {
  std::vector<KeyPress> keys;
  for (char c : typed) keys.push_back(KeyPress{static_cast<std::uint8_t>(c), KEY_CODE_NONE});
  return keys;
}

KeyPress cursor_left_key() { return KeyPress{0, KEY_CODE_CURSOR_LEFT}; }
KeyPress function_key() { return KeyPress{0, 59}; }

int run_scripted(ScriptedConsole& console, const std::function<void()>& run) {
  // A break left requested by an earlier run that did not honour it is taken first.
  try {
    check_break();
  } catch (const ProgramEnd&) {
  }
  return run_program(console, run);
}

std::string row_codes(const TextScreen& screen, int row) {
  std::string codes;
  for (const ScreenCell& cell : screen.cells[row - 1])
    codes.push_back(static_cast<char>(cell.code));
  return codes;
}

std::string row_text(const TextScreen& screen, int row) {
  std::string codes = row_codes(screen, row);
  codes.erase(codes.find_last_not_of(' ') + 1);
  return codes;
}
