// A console for tests: keys from a script, every frame kept, the final screen readable;
// runs on it inside the frame, or on the console layer alone.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console_device.h"
#include "screen/screen.h"

struct ScriptedConsole : ConsoleDevice {
  std::vector<KeyPress> keys;  // delivered in order; at the end the input ends
  std::size_t next_key = 0;
  ConsoleRefusal refusal;        // returned by take_over
  std::string give_back_report;  // returned by give_back
  // Called before each key wait with the number of keys delivered so far; a test may
  // request a break here to press the break key at that moment.
  std::function<void(std::size_t)> before_key_wait;

  bool taken_over = false;
  bool given_back = false;
  int typeahead_discards = 0;
  int beeps = 0;
  int screen_changes = 0;
  TextScreen final_screen;             // the screen as given back
  std::vector<std::string> explained;  // the lines beside the screen as written, in order

  ConsoleRefusal take_over() override;
  // Hears of every change.
  int screen_changed(const TextScreen& screen) override;
  KeyWait wait_key(const TextScreen& screen, KeyPress& key) override;
  void discard_typeahead() override;
  void sound_beep() override;
  std::string give_back(const TextScreen& screen) override;
  void explain(std::string_view line) override;
};

// Keys for every byte of `typed` (its character codes, no key code).
std::vector<KeyPress> keys_for(std::string_view typed);
KeyPress cursor_left_key();
KeyPress function_key();

// The program name of a scripted run, which opens the lines beside its screen.
constexpr const char* SCRIPTED_PROGRAM = "program";

// Runs `run` inside the program frame on `console`; returns the exit status.
int run_scripted(ScriptedConsole& console, const std::function<void()>& run,
                 std::string_view program_name = SCRIPTED_PROGRAM);

// The console layer on `device` without the frame, for as long as this lives: a fresh
// screen, `device` as the device of the run and no break requested. For tests of the
// console that catch what it throws.
struct ConsoleInUse {
  explicit ConsoleInUse(ConsoleDevice& device);
  ~ConsoleInUse();
  ConsoleInUse(const ConsoleInUse&) = delete;
  ConsoleInUse& operator=(const ConsoleInUse&) = delete;
};

// The screen as `steps` left it on the console layer alone, on a scripted console.
TextScreen screen_after(const std::function<void()>& steps);

// Every cell of row r of the screen of the run holds the letter 'A' + r - 1, its colour
// kept, so row 10 tells how often rows 1-24 scrolled and row 25 that it never did.
void fill_rows_with_letters();

// Row `row` (1-25) of `screen` as its 80 character codes, and trimmed of trailing blanks.
std::string row_codes(const TextScreen& screen, int row);
std::string row_text(const TextScreen& screen, int row);
// `count` cells of `row` from `column` (both counted from 1), as their codes.
std::string cells(const TextScreen& screen, int row, int column, int count);

// The error lines on `screen`, top down, each up to the last digit of its position
// ("Error 6  at pgm-ctr: 610"); the rest of their rows keeps older content.
std::vector<std::string> error_lines(const TextScreen& screen);
// The first of them, or "" when there is none.
std::string error_line(const TextScreen& screen);

// The error line that `run` left inside the frame, or "" after an end without one.
std::string error_line_of(const std::function<void()>& run);
