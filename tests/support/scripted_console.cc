// The tests' scripted console.
#include "support/scripted_console.h"

#include "errors/failures.h"
#include "frame/frame.h"
#include "run/break_key.h"
#include "screen/console_device.h"
#include "terminal/standard_error.h"

// Plays the console's part for a test: it feeds scripted keys to the code under test and keeps
// what that code left behind. run_scripted goes through the program frame, while ConsoleInUse and
// screen_after use the console layer alone; both ways first drop a break request left pending.
// During a run the device methods hand out keys and record calls in public fields, and give_back
// stores the last screen. The row and error-line helpers then read such a screen as character
// codes.
ConsoleRefusal ScriptedConsole::take_over() {
  taken_over = true;
  return refusal;
}

int ScriptedConsole::screen_changed(const TextScreen&) {
  ++screen_changes;
  return 1;
}

// The hook runs before the break check, so a break it requests interrupts this same wait and the
// key at next_key stays undelivered. A pending break also comes before the end of the script.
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

std::string ScriptedConsole::give_back(const TextScreen& screen) {
  given_back = true;
  final_screen = screen;
  return give_back_report;
}

void ScriptedConsole::explain(std::string_view line) {
  explained.push_back(line_beside_screen(line));
}

std::vector<KeyPress> keys_for(std::string_view typed) {
  std::vector<KeyPress> keys;
  for (char c : typed) keys.push_back(KeyPress{static_cast<std::uint8_t>(c), KEY_CODE_NONE});
  return keys;
}

KeyPress cursor_left_key() { return KeyPress{0, KEY_CODE_CURSOR_LEFT}; }
KeyPress function_key() { return KeyPress{0, 59}; }

namespace {

// A break left requested by an earlier run that did not honour it.
void forget_break_request() {
  try {
    check_break();
  } catch (const ProgramEnd&) {
  }
}

}  // namespace

int run_scripted(ScriptedConsole& console, const std::function<void()>& run,
                 std::string_view program_name) {
  forget_break_request();
  speak_as(program_name);
  return run_program(console, run);
}

ConsoleInUse::ConsoleInUse(ConsoleDevice& device) {
  forget_break_request();
  reserve_screen();
  use_console_device(&device);
}

ConsoleInUse::~ConsoleInUse() {
  use_console_device(nullptr);
  release_screen();
}

TextScreen screen_after(const std::function<void()>& steps) {
  ScriptedConsole console;
  ConsoleInUse in_use(console);
  steps();
  // The result is copied before in_use is destroyed, which releases the screen.
  return the_screen();
}

void fill_rows_with_letters() {
  TextScreen& screen = the_screen();
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (std::uint8_t& code : screen.codes[row - 1]) {
      code = static_cast<std::uint8_t>('A' + row - 1);
    }
  }
}

std::string row_codes(const TextScreen& screen, int row) {
  std::string codes;
  for (std::uint8_t code : screen.codes[row - 1]) codes.push_back(static_cast<char>(code));
  return codes;
}

std::string row_text(const TextScreen& screen, int row) {
  std::string codes = row_codes(screen, row);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  codes.erase(codes.find_last_not_of(' ') + 1);
  return codes;
}

std::string cells(const TextScreen& screen, int row, int column, int count) {
  return row_codes(screen, row)
      .substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(count));
}

std::vector<std::string> error_lines(const TextScreen& screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string text = row_codes(screen, row);
    std::size_t at = text.find(" at pgm-ctr: ");
    if (text.rfind("Error ", 0) != 0 || at == std::string::npos) continue;
    // The marker is 13 characters long, so the search starts at the first digit: in "Error 6  at
    // pgm-ctr: 610" the marker is at 8, the digits start at 21 and the cut falls at 24.
    lines.push_back(text.substr(0, text.find_first_not_of("0123456789", at + 13)));
  }
  return lines;
}

std::string error_line(const TextScreen& screen) {
  std::vector<std::string> lines = error_lines(screen);
  return lines.empty() ? "" : lines.front();
}

std::string error_line_of(const std::function<void()>& run) {
  ScriptedConsole console;
  run_scripted(console, run);
  return error_line(console.final_screen);
}
