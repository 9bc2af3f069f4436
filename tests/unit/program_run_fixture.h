// Helpers for the tests of the conversion programs: old records built by hand, one record
// converted as the record loop converts it, typed lines, and a console that watches the
// screen places of the record loop.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "frame/converter_description.h"
#include "records/field_layout.h"
#include "records/record_file.h"
#include "screen/screen.h"
#include "support/bytes.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

// An old person record of zero bytes but for its o02_text, `name` filled with spaces to 20.
inline std::string old_person(const std::string& name) {
  return patched(zeros(256), 5, name + spaces(20 - static_cast<int>(name.size())));
}

// An old marriage record of zero bytes but for its o06_text, `text` filled with spaces to
// 18.
inline std::string old_marriage(const std::string& text) {
  return patched(zeros(128), 31, text + spaces(18 - static_cast<int>(text.size())));
}

// What the conversion of one old record gave.
struct Converted {
  std::string record;      // the new record as written; empty when it was not written
  std::string error_line;  // "" after a normal end
};

// Converts `old_bytes` with the conversion of `program` as the record loop does, in a
// temporary directory. The bytes the new fields cover are filled with 0xEE first, so that
// a byte the conversion does not set shows; the bytes after them stay as the new buffer
// has them.
inline Converted convert_one_record(const std::string& old_bytes,
                                    const ConverterDescription& program) {
  TempDir dir;
  write_file_bytes("OLD", old_bytes);
  ScriptedConsole console;
  run_scripted(console, [&] {
    const FieldPlace& last = program.new_record.fields.back();
    const int covered_width = last.offset + last.width;
    MappedField covered;
    open_record_file("old", "R", 1, program.old_record.length);
    open_record_file("new", "R", 2, program.new_record.length);
    begin_field_map(2);
    map_field(covered_width, covered);
    assign_field_left(covered, std::string(static_cast<std::size_t>(covered_width), '\xEE'));
    read_record(1, 1);
    program.code.convert_record(1, 2);
    statement_boundary(0);
    write_record(2, 1);
  });
  return {file_bytes("NEW"), error_line(console.final_screen)};
}

// A rule of a conversion: `old_bytes` laid over an old record at `old_offset`, and what
// the new record then holds at `new_offset`.
struct SliceRule {
  const char* rule;
  int old_offset;
  std::string old_bytes;
  int new_offset;
  std::string expected;
};

// Each rule of `rules` on a record of `zero_record` converted by `convert`: the record is
// written whole (`new_length` bytes) and holds the expected bytes.
template <typename Convert>
void expect_slice_rules(const Convert& convert, const std::string& zero_record,
                        std::size_t new_length, std::span<const SliceRule> rules) {
  for (const SliceRule& r : rules) {
    SCOPED_TRACE(r.rule);
    Converted result = convert(patched(zero_record, r.old_offset, r.old_bytes));
    ASSERT_EQ(result.error_line, "");
    ASSERT_EQ(result.record.size(), new_length);
    EXPECT_EQ(result.record.substr(static_cast<std::size_t>(r.new_offset), r.expected.size()),
              r.expected);
  }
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

// One read and one write a record in the record loop for as long as this lives, as the
// loop made them before it read ahead and wrote in batches. For the tests that watch
// each turn on the scripted console (which, with batches, hears only of turns whose
// records are on disk), that count the file layer's calls, and for the comparison of the
// two ways.
struct OneCallARecord {
  OneCallARecord() { allow_record_batches(false); }
  ~OneCallARecord() { allow_record_batches(true); }
  OneCallARecord(const OneCallARecord&) = delete;
  OneCallARecord& operator=(const OneCallARecord&) = delete;
};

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
