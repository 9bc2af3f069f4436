// Helpers for the tests of the conversion programs: old records built by hand, typed
// lines, and a console that watches the screen places of the record loop.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "support/bytes.h"
#include "support/scripted_console.h"

// An old person record of zero bytes but for its o02_text, `name` filled with spaces to 20.
inline std::string old_person(const std::string& name) {
  return patched(zeros(256), 5, name + spaces(20 - static_cast<int>(name.size())));
}

// An old marriage record of zero bytes but for its o06_text, `text` filled with spaces to
// 18.
inline std::string old_marriage(const std::string& text) {
  return patched(zeros(128), 31, text + spaces(18 - static_cast<int>(text.size())));
}

// The states of `seen` that show a number: what a screen place showed turn by turn.
inline std::vector<std::string> with_digits(const std::vector<std::string>& seen) {
  std::vector<std::string> shown;
  for (const std::string& state : seen) {
    if (state.find_first_of("0123456789") != std::string::npos) shown.push_back(state);
  }
  return shown;
}

// Keys for the typed lines, each ended by Enter.
inline std::vector<KeyPress> typed_lines(std::initializer_list<std::string_view> lines) {
  std::vector<KeyPress> keys;
  for (std::string_view line : lines) {
    for (KeyPress key : keys_for(line)) keys.push_back(key);
    keys.push_back(KeyPress{13, KEY_CODE_NONE});
  }
  return keys;
}

// True when every cell is a blank in light grey on black.
inline bool cleared_light_grey(const TextScreen& screen) {
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      ScreenCell cell = cell_at(screen, row, column);
      if (cell.code != ' ' || cell.attribute != 0x07) return false;
    }
  }
  return true;
}

// A scripted console that keeps every distinct state of two screen places the run
// updates in each turn, and lets a test act on any change of the screen.
struct WatchingConsole : ScriptedConsole {
  struct Place {
    int row;
    int column;
    int count;
  };
  Place counter_place{12, 12, 24};
  Place length_place{16, 14, 16};
  std::vector<std::string> counter_seen;
  std::vector<std::string> length_seen;
  std::function<void(const TextScreen&)> on_change;

  int screen_changed(const TextScreen& screen) override {
    ScriptedConsole::screen_changed(screen);
    note(counter_seen, screen, counter_place);
    note(length_seen, screen, length_place);
    if (on_change) on_change(screen);
    return 1;
  }

 private:
  static void note(std::vector<std::string>& seen, const TextScreen& screen, Place place) {
    std::string now = cells(screen, place.row, place.column, place.count);
    if (seen.empty() || seen.back() != now) seen.push_back(now);
  }
};
