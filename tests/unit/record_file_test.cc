// Record files on real files in a temporary directory: creation without truncation, zero
// fill, record positions, field maps and stores, closing, and the numbered errors.
#include "records/record_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/thrown.h"

namespace {

std::string field_bytes(const MappedField& field) { return std::string(field_text(field)); }

std::string zeros(int count) { return std::string(static_cast<std::size_t>(count), '\0'); }

}  // namespace

TEST(RecordFile, MissingFileIsCreatedEmptyAndEveryFieldReadsAsZeroBytes) {
  TempDir dir;
  MappedField first, second;
  EXPECT_EQ(raised_error([&] {
              open_record_file("persfile", "R", 1, 256);
              EXPECT_EQ(file_length(1), 0);
              begin_field_map(1);
              map_field(5, first);
              map_field(11, second);
              read_record(1, 1);
              EXPECT_EQ(field_bytes(first), zeros(5));
              EXPECT_EQ(field_bytes(second), zeros(11));
              close_record_file(1);
            }),
            0);
  EXPECT_TRUE(file_exists("PERSFILE"));
  EXPECT_EQ(file_bytes("PERSFILE"), "");
}

// A created file is an ordinary file that everyone may read and write, as far as the
// operator's umask allows.
TEST(RecordFile, CreatedFileGetsReadAndWriteForAllLessTheUmask) {
  for (mode_t mask : {mode_t{0}, mode_t{027}}) {
    TempDir dir;
    mode_t previous = umask(mask);
    EXPECT_EQ(raised_error([] { open_record_file("new.per", "R", 2, 150); }), 0);
    umask(previous);
    struct stat status {};
    ASSERT_EQ(stat("NEW.PER", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << mask;
  }
}

TEST(RecordFile, ExistingFileIsNotTruncatedAndKeepsTheRecordsNotWritten) {
  TempDir dir;
  write_file_bytes("OLD.PER", "aaaabbbbccccddddeeee");
  MappedField field;
  std::vector<std::int64_t> lengths;
  EXPECT_EQ(raised_error([&] {
              open_record_file("old.per", "R", 2, 4);
              begin_field_map(2);
              map_field(4, field);
              const char* values[] = {"1", "22", "333"};
              for (int r = 1; r <= 3; ++r) {
                assign_field_left(field, values[r - 1]);
                lengths.push_back(file_length(2));
                write_record(2, r);
              }
              close_record_file(2);
            }),
            0);
  EXPECT_EQ(lengths, (std::vector<std::int64_t>{20, 20, 20}));
  EXPECT_EQ(file_bytes("OLD.PER"), "1   22  333 ddddeeee");
}

TEST(RecordFile, NewFileGrowsByOneRecordPerWriteWithUncoveredBytesZero) {
  TempDir dir;
  MappedField field;
  std::vector<std::int64_t> lengths;
  EXPECT_EQ(raised_error([&] {
              open_record_file("new.mar", "R", 2, 5);
              const char* values[] = {"ab", "cde", "f"};
              for (int r = 1; r <= 3; ++r) {
                begin_field_map(2);
                map_field(3, field);
                assign_field_left(field, values[r - 1]);
                lengths.push_back(file_length(2));
                write_record(2, r);
              }
              close_record_file(2);
            }),
            0);
  EXPECT_EQ(lengths, (std::vector<std::int64_t>{0, 5, 10}));
  EXPECT_EQ(file_bytes("NEW.MAR"), std::string("ab \0\0cde\0\0f  \0\0", 15));
}

// The length of a regular file is the one this run made: what it held when it was
// opened, grown by the run's own writes; a change from outside does not show. A device
// has a length of its own, which the system is asked for each time.
TEST(RecordFile, FileLengthIsTheLengthTheRunMadeAndADevicesOwn) {
  TempDir dir;
  write_file_bytes("GROWN", "abc");
  ASSERT_EQ(symlink("/dev/null", "NULLDEV"), 0);
  MappedField grown, device;
  std::vector<std::int64_t> lengths;
  EXPECT_EQ(raised_error([&] {
              open_record_file("grown", "R", 1, 4);
              open_record_file("nulldev", "R", 2, 4);
              begin_field_map(1);
              map_field(4, grown);
              begin_field_map(2);
              map_field(4, device);
              lengths.push_back(file_length(1));
              write_file_bytes("GROWN", "abcdefghij");
              lengths.push_back(file_length(1));
              write_record(1, 1);
              lengths.push_back(file_length(1));
              write_record(1, 3);
              lengths.push_back(file_length(1));
              write_record(2, 2);
              lengths.push_back(file_length(2));
            }),
            0);
  EXPECT_EQ(lengths, (std::vector<std::int64_t>{3, 3, 4, 12, 0}));
}

TEST(RecordFile, RecordEndingInsideOrBeyondTheFileIsFilledWithZeroBytes) {
  TempDir dir;
  write_file_bytes("PART", "abcdefg");
  MappedField field;
  std::vector<std::string> seen;
  EXPECT_EQ(raised_error([&] {
              open_record_file("part", "R", 1, 4);
              begin_field_map(1);
              map_field(4, field);
              for (int r : {1, 2, 3}) {
                read_record(1, r);
                seen.push_back(field_bytes(field));
              }
            }),
            0);
  EXPECT_EQ(seen, (std::vector<std::string>{"abcd", std::string("efg\0", 4), zeros(4)}));
}

TEST(RecordFile, RecordNumbersRoundHalfToEvenAndBelowOneAreRefused) {
  struct Case {
    double record_number;
    const char* record;  // what the 2-byte record reads as, when no error
    int error;           // 0 when none
  };
  const Case cases[] = {
      {1.5, "CD", 0}, {2.5, "CD", 0}, {3.5, "GH", 0}, {0.4, "", 63},
      {0, "", 63},    {-3, "", 63},   {3e9, "", 6},
  };
  TempDir dir;
  write_file_bytes("TEN", "ABCDEFGHIJ");
  for (const Case& c : cases) {
    MappedField field;
    std::string record;
    EXPECT_EQ(raised_error([&] {
                open_record_file("TEN", "R", 1, 2);
                begin_field_map(1);
                map_field(2, field);
                read_record(1, c.record_number);
                record = field_bytes(field);
              }),
              c.error)
        << c.record_number;
    EXPECT_EQ(record, c.record) << c.record_number;
  }
}

// A record written where its number puts it: the file ends where the record does. The
// files are sparse, so the last record below 4 GiB costs nothing. A whole-number counter
// gets what the same number as a number gets.
TEST(RecordFile, RecordPositionStaysBelowFourGibibytes) {
  struct Case {
    double record_number;
    int record_length;
    std::uint64_t file_size;  // after writing the record
    int error;                // 0 when none
  };
  const Case cases[] = {
      {1, 256, 256, 0},        {16777215, 256, 4294967040u, 0},
      {16777216, 256, 0, 63},  {2147483647, 1, 2147483647u, 0},
      {2147483648.0, 1, 0, 6}, {0, 2, 0, 63},
      {-3, 2, 0, 63},
  };
  for (const Case& c : cases) {
    for (bool counter : {false, true}) {
      if (counter && c.record_number > 2147483647.0) continue;
      TempDir dir;
      EXPECT_EQ(raised_error([&] {
                  open_record_file("sparse", "R", 2, c.record_length);
                  if (counter) {
                    write_record(2, static_cast<std::int32_t>(c.record_number));
                  } else {
                    write_record(2, c.record_number);
                  }
                }),
                c.error)
          << c.record_number << " " << counter;
      struct stat written {};
      ASSERT_EQ(stat("SPARSE", &written), 0);
      EXPECT_EQ(static_cast<std::uint64_t>(written.st_size), c.file_size)
          << c.record_number << " " << counter;
    }
  }
}

TEST(RecordFile, FieldMapMayFillTheRecordExactlyButNotOneBytePast) {
  TempDir dir;
  MappedField a, b, empty, c, d;
  EXPECT_EQ(raised_error([&] {
              open_record_file("map", "R", 2, 150);
              begin_field_map(2);
              map_field(100, a);
              map_field(50, b);
              map_field(0, empty);
              EXPECT_EQ(field_bytes(empty), "");
              begin_field_map(2);  // starts again at offset 0
              map_field(150, c);
              map_field(1, d);
            }),
            50);
}

TEST(RecordFile, AssignFieldLeftPadsWithBlanksOrCutsAndLeavesOtherBytesAlone) {
  struct Case {
    std::string value;
    std::string record;  // 5-byte field, then 3 bytes no field covers
  };
  const Case cases[] = {
      {"ab", std::string("ab   \0\0\0", 8)},
      {"abcdefg", std::string("abcde\0\0\0", 8)},
      {"", std::string("     \0\0\0", 8)},
      {std::string("\0\xff", 2), std::string("\0\xff   \0\0\0", 8)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    MappedField field;
    EXPECT_EQ(raised_error([&] {
                open_record_file("store", "R", 2, 8);
                begin_field_map(2);
                map_field(5, field);
                assign_field_left(field, c.value);
                EXPECT_EQ(field_text(field).size(), 5u);
                write_record(2, 1);
              }),
              0);
    EXPECT_EQ(file_bytes("STORE"), c.record);
  }
}

TEST(RecordFile, ClosingLeavesEveryMappedVariableWithItsLastBytes) {
  TempDir dir;
  write_file_bytes("SRC", "abcdefgh");
  MappedField head, tail;
  EXPECT_EQ(raised_error([&] {
              open_record_file("src", "R", 1, 8);
              begin_field_map(1);
              map_field(3, head);
              map_field(5, tail);
              read_record(1, 1);
              close_record_file(1);
              close_record_file(1);  // no longer open: nothing happens
              EXPECT_EQ(field_bytes(head), "abc");
              assign_field_left(head, "x");
              open_record_file("src", "R", 1, 8);  // the number is free again
            }),
            0);
  EXPECT_EQ(field_bytes(head), "x  ");
  EXPECT_EQ(field_bytes(tail), "defgh");
  // The reopened file was closed after the run without being asked, as a run ends.
  EXPECT_EQ(raised_error([] { open_record_file("src", "R", 1, 8); }), 0);
}

TEST(RecordFile, VariableDestroyedOrMovedToAnotherFileIsNoLongerInTheOldFilesMap) {
  TempDir dir;
  write_file_bytes("ONE", "1111");
  write_file_bytes("TWO", "2222");
  MappedField moved;
  EXPECT_EQ(raised_error([&] {
              open_record_file("one", "R", 1, 4);
              open_record_file("two", "R", 2, 4);
              auto doomed = std::make_unique<MappedField>();
              begin_field_map(1);
              map_field(4, *doomed);
              begin_field_map(1);
              map_field(4, *doomed);  // bound twice, listed once
              doomed.reset();
              begin_field_map(1);
              map_field(4, moved);
              begin_field_map(2);
              map_field(4, moved);
              read_record(1, 1);
              read_record(2, 1);
              close_record_file(1);  // touches neither the freed nor the moved variable
              EXPECT_EQ(field_bytes(moved), "2222");
              close_record_file(2);
            }),
            0);
  EXPECT_EQ(field_bytes(moved), "2222");
}

TEST(RecordFile, MisuseRaisesItsErrorNumber) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int error;  // 0 when none
  };
  const Case cases[] = {
      {"begin_field_map not open", [] { begin_field_map(3); }, 52},
      {"read not open", [] { read_record(3, 1); }, 52},
      {"write not open", [] { write_record(3, 1); }, 52},
      {"length not open", [] { file_length(3); }, 52},
      {"map_field with no map begun",
       [] {
         MappedField field;
         map_field(1, field);
       },
       52},
      {"number already open",
       [] {
         open_record_file("a", "R", 1, 10);
         open_record_file("b", "R", 1, 10);
       },
       55},
      {"empty mode", [] { open_record_file("a", "", 1, 10); }, 54},
      {"unknown mode", [] { open_record_file("a", "X", 1, 10); }, 54},
      {"small mode letter", [] { open_record_file("a", "r", 1, 10); }, 0},
      {"empty name", [] { open_record_file("", "R", 1, 10); }, 64},
      {"zero byte in the name", [] { open_record_file(TextView("a\0b", 3), "R", 1, 10); }, 64},
      {"record length 0", [] { open_record_file("a", "R", 1, 0); }, 5},
      {"record length 32736", [] { open_record_file("a", "R", 1, 32736); }, 5},
      {"record length 32735", [] { open_record_file("a", "R", 1, 32735); }, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    EXPECT_EQ(raised_error(c.run), c.error) << c.what;
  }
}

TEST(RecordFile, OpenNeedsRoomInTheTextStorageAndGivesItBackOnFailure) {
  TempDir dir;
  int used_before = text_storage_used();
  EXPECT_EQ(raised_error([] {
              int room = TEXT_STORAGE_SIZE - text_storage_used();
              reserve_text_storage(room - 41);
              struct Release {
                int bytes;
                ~Release() { release_text_storage(bytes); }
              } release{room - 41};
              open_record_file("fits", "R", 1, 9);  // 32 + 9 bytes: exactly the room left
              open_record_file("full", "R", 2, 1);
            }),
            14);
  EXPECT_FALSE(file_exists("FULL"));
  EXPECT_EQ(text_storage_used(), used_before);
  EXPECT_EQ(raised_error([] { open_record_file("nodir/x", "R", 1, 100); }), 76);
  EXPECT_EQ(text_storage_used(), used_before);
}

// Values of every length up to past the longest field, into fields of every width from
// 0 to beyond 64 bytes at an odd offset: the value's first bytes, then blanks, and not
// one byte outside the field changed.
TEST(RecordFile, AssignFieldLeftOfEveryLengthIntoEveryWidth) {
  TempDir dir;
  const std::string guard(200, 'G');
  write_file_bytes("GUARDED", guard);
  std::string value;
  for (int i = 0; i < 80; ++i) value.push_back(static_cast<char>('a' + i % 26));
  EXPECT_EQ(
      raised_error([&] {
        open_record_file("guarded", "R", 1, 200);
        MappedField before;
        MappedField field;
        MappedField after;
        for (int width = 0; width <= 70; ++width) {
          for (std::size_t length = 0; length <= 80; ++length) {
            read_record(1, 1);
            begin_field_map(1);
            map_field(7, before);
            map_field(width, field);
            map_field(200 - 7 - width, after);
            assign_field_left(field, TextView(value).substr(0, length));
            auto kept = std::min<std::size_t>(length, static_cast<std::size_t>(width));
            std::string expected =
                value.substr(0, kept) + std::string(static_cast<std::size_t>(width) - kept, ' ');
            ASSERT_EQ(field_bytes(field), expected) << width << " " << length;
            ASSERT_EQ(field_bytes(before), guard.substr(0, 7)) << width << " " << length;
            ASSERT_EQ(field_bytes(after), guard.substr(0, 193 - static_cast<std::size_t>(width)))
                << width << " " << length;
          }
        }
      }),
      0);
}

// A value taken from an overlapping slice of the same buffer moves as a whole, whichever
// way the two overlap.
TEST(RecordFile, AssignFieldLeftFromAnOverlappingSliceOfTheSameRecord) {
  TempDir dir;
  std::string pattern;
  for (int i = 0; i < 150; ++i) pattern.push_back(static_cast<char>(i));
  write_file_bytes("PATTERN", pattern);
  EXPECT_EQ(raised_error([&] {
              open_record_file("pattern", "R", 1, 150);
              MappedField skip;
              MappedField shifted;
              MappedField first;
              MappedField whole;
              for (int shift : {1, 3, 8, 17}) {
                for (int width : {2, 5, 9, 16, 31, 40, 64}) {
                  for (bool forward : {true, false}) {
                    read_record(1, 1);
                    begin_field_map(1);
                    map_field(shift, skip);
                    map_field(width, shifted);  // bytes shift .. shift + width - 1
                    begin_field_map(1);
                    map_field(width, first);  // bytes 0 .. width - 1
                    begin_field_map(1);
                    map_field(150, whole);
                    std::string expected = pattern;
                    auto w = static_cast<std::size_t>(width);
                    auto s = static_cast<std::size_t>(shift);
                    if (forward) {
                      assign_field_left(shifted, field_text(first));
                      expected.replace(s, w, pattern.substr(0, w));
                    } else {
                      assign_field_left(first, field_text(shifted));
                      expected.replace(0, w, pattern.substr(s, w));
                    }
                    ASSERT_EQ(field_bytes(whole), expected)
                        << shift << " " << width << " " << forward;
                  }
                }
              }
            }),
            0);
}

namespace {

// The record bytes and the field's own copy after a store into a field of `width` bytes
// at offset 7 of a 200-byte record of guard bytes: first while bound, then once more
// after the file is closed.
template <typename Store>
std::pair<std::string, std::string> stored_bytes(int width, TextView value, Store store) {
  TempDir dir;
  write_file_bytes("GUARDED", std::string(200, 'G'));
  MappedField before, field, after;
  EXPECT_EQ(raised_error([&] {
              open_record_file("guarded", "R", 1, 200);
              begin_field_map(1);
              map_field(7, before);
              map_field(width, field);
              map_field(200 - 7 - width, after);
              read_record(1, 1);
              store(field, value);
              write_record(1, 1);
              close_record_file(1);
              store(field, value.substr(value.size() / 2));
            }),
            0);
  return {file_bytes("GUARDED"), field_bytes(field)};
}

// assign_field_fixed<LENGTH, WIDTH> against assign_field_left: for the sizes it is made
// for, and for a value one byte longer and a field one byte narrower, which it leaves to
// assign_field_left.
template <std::size_t LENGTH, std::size_t WIDTH>
void expect_fixed_store_is_assign_field_left() {
  std::string text;
  for (int i = 0; i < 80; ++i) text.push_back(static_cast<char>('a' + i % 26));
  auto width = static_cast<int>(WIDTH);
  for (auto [w, length] : {std::pair{width, LENGTH}, std::pair{width, LENGTH + 1},
                           std::pair{std::max(width - 1, 0), LENGTH}}) {
    TextView value = TextView(text).substr(0, length);
    EXPECT_EQ(stored_bytes(w, value, assign_field_fixed<LENGTH, WIDTH>),
              stored_bytes(w, value, assign_field_left))
        << LENGTH << " into " << WIDTH << ": " << length << " into " << w;
  }
}

}  // namespace

// The sizes the conversions store in, and a value longer than any short move.
TEST(RecordFile, FixedSizeStoreIsAssignFieldLeft) {
  expect_fixed_store_is_assign_field_left<18, 25>();
  expect_fixed_store_is_assign_field_left<45, 35>();
  expect_fixed_store_is_assign_field_left<20, 20>();
  expect_fixed_store_is_assign_field_left<16, 18>();
  expect_fixed_store_is_assign_field_left<30, 25>();
  expect_fixed_store_is_assign_field_left<1, 2>();
  expect_fixed_store_is_assign_field_left<0, 15>();
  expect_fixed_store_is_assign_field_left<70, 70>();
}

namespace {

using FieldStore = void (*)(MappedField&, TextView);

std::string letters_of(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

std::string hex_bytes(TextView bytes) {
  std::string shown;
  for (char c : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02x ", static_cast<unsigned>(static_cast<unsigned char>(c)));
    shown += pair;
  }
  return shown;
}

// `store` of values of `length` bytes into a bound field of `width` bytes at offset 7 of
// a record of guard bytes: each byte 0-255 at every place of a value of letters, then
// values that end in a run of blanks, of code 255 or of zero bytes, of every length. The
// field must hold the value's first bytes and then blanks, and no byte outside it may
// change (the guard is never put back, so a stray byte shows at the next value too).
// Returns the first value stored wrongly and what the record held, or an empty string.
std::string first_misstored_value(std::size_t width, std::size_t length, FieldStore store) {
  TempDir dir;
  const std::string guard(200, 'G');
  write_file_bytes("GUARDED", guard);
  MappedField before, field, after;
  std::string failure;
  auto stored_right = [&](const std::string& value) {
    store(field, value);
    const std::string_view record = record_buffer_bytes(1);
    const std::string_view guard_bytes = guard;
    const std::size_t kept = std::min(width, value.size());
    const std::string_view in_field = record.substr(7, width);
    if (record.size() == guard.size() && record.substr(0, 7) == guard_bytes.substr(0, 7) &&
        record.substr(7 + width) == guard_bytes.substr(7 + width) &&
        in_field.substr(0, kept) == std::string_view(value).substr(0, kept) &&
        in_field.find_first_not_of(' ', kept) == std::string_view::npos) {
      return true;
    }
    failure = "value " + hex_bytes(value) + "into " + std::to_string(width) + " bytes left " +
              hex_bytes(record.substr(6, width + 2));
    return false;
  };
  int error = raised_error([&] {
    open_record_file("guarded", "R", 1, 200);
    begin_field_map(1);
    map_field(7, before);
    map_field(static_cast<int>(width), field);
    map_field(static_cast<int>(193 - width), after);
    read_record(1, 1);
    std::string value = letters_of(length);
    for (std::size_t place = 0; place < length; ++place) {
      const char letter = value[place];
      for (int byte = 0; byte < 256; ++byte) {
        value[place] = static_cast<char>(byte);
        if (!stored_right(value)) return;
      }
      value[place] = letter;
    }
    for (char run : {' ', '\xff', '\0'}) {
      for (std::size_t count = 1; count <= length; ++count) {
        if (!stored_right(letters_of(length - count) + std::string(count, run))) return;
      }
    }
  });
  if (error != 0) return "error " + std::to_string(error);
  return failure;
}

// assign_field_fixed<LENGTH, WIDTH> for every LENGTH below N: a value as long as the
// field, one byte longer and one byte shorter, and an empty value into a field of LENGTH
// bytes (a fill of every length).
template <std::size_t... LENGTH>
void expect_fixed_stores_carry_every_byte(std::index_sequence<LENGTH...>) {
  auto expect = [](std::size_t width, std::size_t length, FieldStore store) {
    EXPECT_EQ(first_misstored_value(width, length, store), "") << length << " into " << width;
  };
  (expect(LENGTH, LENGTH, assign_field_fixed<LENGTH, LENGTH>), ...);
  (expect(LENGTH, LENGTH + 1, assign_field_fixed<LENGTH + 1, LENGTH>), ...);
  (expect(LENGTH + 1, LENGTH, assign_field_fixed<LENGTH, LENGTH + 1>), ...);
  (expect(LENGTH, 0, assign_field_fixed<0, LENGTH>), ...);
}

}  // namespace

// Every byte at every place of a value, blanks, code 255 and zero bytes at its end, at
// every length from 0 to 66: around the sizes that the short moves and fills step by (2,
// 4, 8, 16, 32 and 64 bytes).
TEST(RecordFile, FixedSizeStoreCarriesEveryByteAtEveryPlace) {
  expect_fixed_stores_carry_every_byte(std::make_index_sequence<67>());
}

// The store of encoded numbers gives what assign_field_left gives, whether or not the
// value fills the field exactly, and for a variable no longer bound too.
TEST(RecordFile, ExactStoreIsAssignFieldLeftWhateverTheFit) {
  struct Case {
    int width;
    std::string value;
    std::string record;  // 1 guard byte, the field, then guard bytes to 8
  };
  const Case cases[] = {
      {2, std::string("\x01\xff", 2), std::string("G\x01\xffGGGGG", 8)},
      {4, std::string("\0\x80\x7f\xfe", 4), std::string("G\0\x80\x7f\xfeGGG", 8)},
      {4, std::string("\x05\x06", 2), std::string("G\x05\x06  GGG", 8)},
      {2, std::string("\x05\x06\x07\x08", 4), std::string("G\x05\x06GGGGG", 8)},
      {2, "", "G  GGGGG"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    write_file_bytes("NUMBERS", "GGGGGGGG");
    MappedField skip, field;
    EXPECT_EQ(raised_error([&] {
                open_record_file("numbers", "R", 1, 8);
                begin_field_map(1);
                map_field(1, skip);
                map_field(c.width, field);
                read_record(1, 1);
                assign_field_exact(field, c.value);
                write_record(1, 1);
                close_record_file(1);
                assign_field_exact(field, c.value);
              }),
              0);
    EXPECT_EQ(file_bytes("NUMBERS"), c.record) << c.width << " " << c.value.size();
    EXPECT_EQ(field_bytes(field), c.record.substr(1, static_cast<std::size_t>(c.width)));
  }
}

// Every byte at every place of a value as long as the field (the move of the encoded
// numbers), of one byte more and of one byte less, and blanks, code 255 and zero bytes
// at its end.
TEST(RecordFile, ExactStoreCarriesEveryByteAtEveryPlace) {
  for (std::size_t width = 0; width <= 9; ++width) {
    for (std::size_t length = width == 0 ? 0 : width - 1; length <= width + 1; ++length) {
      EXPECT_EQ(first_misstored_value(width, length, assign_field_exact), "")
          << length << " into " << width;
    }
  }
}
