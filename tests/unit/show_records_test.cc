// show_records as a whole program: small files of all four layouts whose values are
// written out by hand, the selection of records, the summary, and every way a run can
// fail (a missing file, a directory, a full or closed output, bad arguments).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "program_run_fixture.h"
#include "support/converter_rows.h"
#include "support/temp_dir.h"

namespace {

// What one run left behind: the exit status and the full contents of its two output streams. The
// texts are copies, so a result stays usable after a later run has overwritten out.txt and
// err.txt.
struct Shown {
  int status;
  std::string out;
  std::string err;
};

// Runs show_records with `arguments` (shell words) in the current directory, after
// `before` (a command that runs it, such as prlimit).
Shown show(const std::string& arguments, const std::string& before = "") {
  // The command goes through a shell, so `arguments` may hold redirections, command substitutions
  // and even a pipe. The two redirections stand at the end: with "| head -2" in `arguments` they
  // catch the output of head, not that of show_records.
  std::string command = before + "'" + SHOW_RECORDS_PATH + "' " + arguments + " >out.txt 2>err.txt";
  int wait_status = std::system(command.c_str());
  // -1 stands for a shell that did not exit by itself, for example one ended by a signal. No test
  // expects it, so such a run cannot pass for an ordinary status. With a pipe in the command the
  // status is that of its last program.
  return {WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, file_bytes("out.txt"),
          file_bytes("err.txt")};
}

// Fills a text with blanks up to the width of its field, so that no zero bytes follow it there. A
// text longer than `width` would be cut without notice.
std::string padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// An old person record: a negative number, a zero exponent, a lower-case date, control
// codes and zero bytes in texts, code page 437 letters, quotes, a comma and a backslash.
std::string old_person_record() {
  // The record starts as zeros, so what is not patched below also tests how empty fields are
  // shown: untouched texts must come out as "".
  std::string r = zeros(256);
  // Four bytes hold the number, lowest first. 0x82 is the exponent, a factor of 2^(0x82 - 0x80) =
  // 4; 0xE0 has the sign in its top bit, whose place in the mantissa is an implied 1. So 0xE0 /
  // 256 = 0.875, times 4 is 3.5, made negative.
  r = patched(r, 0, bytes_of({0x00, 0x00, 0xE0, 0x82, 0x55}));  // -3.5; the 5th byte unread
  r = patched(r, 5, padded("SMITH", 20));
  // The zero byte inside the name must vanish without ending the text: " MARIA" still follows.
  // Code 1 is shown as its screen glyph, U+263A.
  r = patched(r, 25, "ANNA" + zeros(1) + " MARIA\x01");
  r = patched(r, 55, "F ");
  r = patched(r, 57, bytes_of({0x01, 0x02, 0x03, 0x04, 0x05}));
  // Worked out: 0x4C has no sign bit, and with the implied 1 it is 0xCC; 0xCC / 256 = 0.796875,
  // times 2^4 for the exponent 0x84, is 12.75.
  r = patched(r, 62, bytes_of({0x00, 0x00, 0x4C, 0x84, 0x20}));  // 12.75
  // The mantissa bytes are deliberately not zero: an exponent of 0 alone makes the value 0.
  r = patched(r, 67, bytes_of({0x12, 0x34, 0x56, 0x00, 0x20}));  // exponent 0: 0
  // Lower-case month, kept as stored: without the option for ISO dates a date text is shown
  // unchanged.
  r = patched(r, 72, "05-jan-1990");
  r = patched(r, 83, padded("SAY \"HI\"", 18));
  r = patched(r, 101, padded("a,b\\c", 16));
  r = patched(r, 117, padded("M\x9aNCHEN", 16));
  // The leading blank belongs to the value and must survive; blanks are cut at the end of a text,
  // not at its start.
  r = patched(r, 133, " 5/Feb/1891");
  // A field of blanks and a field of zero bytes both show as "".
  r = patched(r, 178, spaces(16));
  // Carriage return and line feed are glyphs here too (U+266A and U+25D9), so stored control codes
  // cannot break the lines of the output.
  r = patched(r, 194, "\x0d\x0a");
  r[255] = 'Z';  // in no field
  return r;
}

// Glyphs are expected as plain UTF-8, not as JSON escapes; the quotes and the backslash are the
// characters escaped here. The stray 'Z' must not turn up anywhere.
const char OLD_PERSON_JSON[] =
    "{\"record\":1,\"o01_number\":-3.5,\"o02_text\":\"SMITH\",\"o03_text\":\"ANNA MARIA\u263A\","
    "\"o04_sex\":\"F\",\"o05\":\"\u263A\u263B\u2665\u2666\u2663\",\"o06_number\":12.75,"
    "\"o07_number\":0,\"o08_date\":\"05-jan-1990\",\"o09_text\":\"SAY \\\"HI\\\"\","
    "\"o10_text\":\"a,b\\\\c\",\"o11_text\":\"M\u00DCNCHEN\",\"o12_date\":\" 5/Feb/1891\","
    "\"o13_text\":\"\",\"o14_text\":\"\",\"o15_text\":\"\",\"o16\":\"\u266A\u25D9\","
    "\"o17\":\"\",\"o18\":\"\",\"o19\":\"\"}\n";

std::string new_person_record() {
  std::string r = zeros(150);
  // Integers are stored lowest byte first: 05 00 is 5.
  r = patched(r, 0, bytes_of({0x05, 0x00}));
  r = patched(r, 2, padded("SMITH", 20));
  r = patched(r, 22, padded("ANNA", 25));
  r = patched(r, 47, "F ");
  // Lowest byte first this is 0x012FA6C9 = 19900105, a date written as the decimal digits year,
  // month, day.
  r = patched(r, 49, bytes_of({0xC9, 0xA6, 0x2F, 0x01}));  // 19900105
  r = patched(r, 68, padded("\x0d\x0a", 20));
  // All bits set is -1 in two's complement. Without ISO dates it is shown as that number, although
  // the field is a date.
  r = patched(r, 88, bytes_of({0xFF, 0xFF, 0xFF, 0xFF}));
  r = patched(r, 92, spaces(15));
  r = patched(r, 107, spaces(15));
  r = patched(r, 122, padded("X", 18));
  // Three 16-bit numbers: 0xFFFE is -2, 0x8000 is -32768, the lowest value there is, and 0x001E is
  // 30. The last four bytes of the record stay zero and give n15_zero and n16_zero.
  r = patched(r, 140, bytes_of({0xFE, 0xFF, 0x00, 0x80, 0x1E, 0x00}));  // -2, -32768, 30
  return r;
}

// Dates in this layout are numbers, so they stand without quotes, unlike the date texts of the old
// layouts.
const char NEW_PERSON_JSON[] =
    "{\"record\":1,\"n01_text_length\":5,\"n02_text\":\"SMITH\",\"n03_text\":\"ANNA\","
    "\"n04_sex\":\"F\",\"n05_date\":19900105,\"n06_text\":\"\",\"n07_text\":\"\u266A\u25D9\","
    "\"n08_date\":-1,\"n09_text\":\"\",\"n10_blank\":\"\",\"n11_text\":\"X\","
    "\"n12_number\":-2,\"n13_number\":-32768,\"n14_text_length\":30,\"n15_zero\":0,"
    "\"n16_zero\":0}\n";

std::string old_marriage_record() {
  std::string r = zeros(128);
  r = patched(r, 0, bytes_of({0x00, 0x00, 0x00, 0x81, 0x00}));   // 1
  r = patched(r, 5, bytes_of({0x00, 0x00, 0x80, 0x81, 0xFF}));   // -1
  // With exponent 2 the number would lie below 2^-126, the smallest normal IEEE single, and 0 is
  // expected instead. The mantissa bytes are all ones to show that they do not matter.
  r = patched(r, 10, bytes_of({0xFF, 0xFF, 0xFF, 0x02, 0xFF}));  // exponent 2: 0
  r = patched(r, 15, "?????");
  r = patched(r, 20, "05 JAN 1990");
  r = patched(r, 31, padded("STOCKTON ON TEES", 18));
  // Code 0x0B in the middle of the text area is shown as U+2642, and the blanks after it are cut.
  r = patched(r, 65, padded("REV. \x0b", 16));
  r = patched(r, 81, padded("WITNESSES: \xe1", 45));
  // The last two bytes belong to no field, so the expected JSON has no trace of them.
  r = patched(r, 126, "QQ");
  return r;
}

const char OLD_MARRIAGE_JSON[] =
    "{\"record\":1,\"o01_number\":1,\"o02_number\":-1,\"o03_number\":0,\"o04\":\"?????\","
    "\"o05_date\":\"05 JAN 1990\",\"o06_text\":\"STOCKTON ON TEES\",\"o07_text\":\"\","
    "\"o08_text\":\"REV. \u2642\",\"o09_text\":\"WITNESSES: \u00DF\"}\n";

std::string new_marriage_record() {
  std::string r = zeros(125);
  // 0x04D2 is 1234, and 0x7FFF is the highest 16-bit value.
  r = patched(r, 0, bytes_of({0xD2, 0x04, 0xFF, 0x7F, 0x00, 0x00}));  // 1234, 32767, 0
  // The number reads as year 1990, month 00, day 05. It is no calendar date, but is still shown as
  // the plain number.
  r = patched(r, 6, bytes_of({0x65, 0xA6, 0x2F, 0x01}));              // 19900005
  r = patched(r, 10, spaces(25));
  r = patched(r, 35, padded("HALIFAX", 25));
  r = patched(r, 60, padded("\x7f", 25));
  // The literal is split because a hex escape takes in all hex digits that follow: "\xffE" would
  // read the E of END as part of the number. Code 0xFF is shown as U+00A0, which is not a blank
  // for trimming, so the one after END stays while the padding goes.
  r = patched(r, 85,
              padded("\xff\xff"
                     "END\xff",
                     35));
  return r;
}

const char NEW_MARRIAGE_JSON[] =
    "{\"record\":1,\"n01_number\":1234,\"n02_number\":32767,\"n03_number\":0,"
    "\"n04_date\":19900005,\"n05_blank\":\"\",\"n06_text\":\"HALIFAX\","
    "\"n07_text\":\"\u2302\",\"n08_text\":\"\u00A0\u00A0END\u00A0\"}\n";

// The layout is told from the file's name alone. Two of the names are in lower case, so the match
// must not depend on case.
TEST(ShowRecords, EachLayoutShowsItsFieldsByName) {
  struct Case {
    const char* name;
    std::string record;
    const char* json;
  } cases[] = {
      {"PERSFILE", old_person_record(), OLD_PERSON_JSON},
      {"NEWDATA.PER", new_person_record(), NEW_PERSON_JSON},
      {"marrfile", old_marriage_record(), OLD_MARRIAGE_JSON},
      {"newdata.mar", new_marriage_record(), NEW_MARRIAGE_JSON},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file_bytes(c.name, c.record);
    Shown run = show(std::string("--format jsonl ") + c.name);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.json);
    EXPECT_EQ(run.err, "");
  }
}

TEST(ShowRecords, APartialLastRecordIsNamedAndLeftOut) {
  TempDir dir;
  // Two records of 125 bytes and 4 bytes more: 254 bytes in all. The partial record costs a
  // message but not the exit status, which stays 0.
  write_file_bytes("NEWDATA.MAR", new_marriage_record() + new_marriage_record() + "tail");
  Shown run = show("--format csv NEWDATA.MAR");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "record,n01_number,n02_number,n03_number,n04_date,n05_blank,n06_text,n07_text,"
            "n08_text\r\n"
            "1,1234,32767,0,19900005,,HALIFAX,\u2302,\u00A0\u00A0END\u00A0\r\n"
            "2,1234,32767,0,19900005,,HALIFAX,\u2302,\u00A0\u00A0END\u00A0\r\n");
  EXPECT_EQ(run.err,
            "show_records: NEWDATA.MAR ends in 4 bytes of a partial record (records are 125 "
            "bytes); left out\n");

  // Checks the singular wordings, "1 byte" and "1 record", and the order of the two messages when
  // the start also lies past the end.
  write_file_bytes("ONE.PER", new_person_record() + "x");
  Shown one = show("--from 3 ONE.PER");
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out, "");
  EXPECT_EQ(one.err,
            "show_records: ONE.PER ends in 1 byte of a partial record (records are 150 bytes); "
            "left out\n"
            "show_records: ONE.PER has 1 record; none from record 3 on\n");

  // The summary counts the partial bytes in its own output, so nothing is said on standard error.
  Shown summary = show("--summary NEWDATA.MAR");
  EXPECT_EQ(summary.status, 0);
  EXPECT_EQ(summary.out,
            "  layout         marriage-new\n"
            "  record_length  125\n"
            "  records        2\n"
            "  partial_bytes  4\n");
  EXPECT_EQ(summary.err, "");
}

TEST(ShowRecords, BlocksShowOneRecordAtATime) {
  TempDir dir;
  // "JONES" is as long as "SMITH", so the blanks already in the field still fill it.
  write_file_bytes("OUT.PER", new_person_record() + patched(new_person_record(), 2, "JONES"));
  Shown run = show("--from 2 --count 1 OUT.PER");
  EXPECT_EQ(run.status, 0);
  // Values line up two blanks after the longest name, n14_text_length. An empty field ends right
  // after its name, without trailing blanks, and an empty line closes the block. The number 2 is
  // the record's place in the file, not in the selection.
  EXPECT_EQ(run.out,
            "record 2\n"
            "  n01_text_length  5\n"
            "  n02_text         JONES\n"
            "  n03_text         ANNA\n"
            "  n04_sex          F\n"
            "  n05_date         19900105\n"
            "  n06_text\n"
            "  n07_text         \u266A\u25D9\n"
            "  n08_date         -1\n"
            "  n09_text\n"
            "  n10_blank\n"
            "  n11_text         X\n"
            "  n12_number       -2\n"
            "  n13_number       -32768\n"
            "  n14_text_length  30\n"
            "  n15_zero         0\n"
            "  n16_zero         0\n"
            "\n");
  EXPECT_EQ(run.err, "");
}

TEST(ShowRecords, FromAndCountSelectRecords) {
  TempDir dir;
  std::string file;
  // The first field of each record is set to the record's own number, so the rows that come out
  // tell which records were chosen.
  for (int n = 1; n <= 5; ++n) file += patched(new_person_record(), 0, bytes_of({n, 0}));
  write_file_bytes("F.PER", file);
  // A count that runs past the end is no matter for a message, as in --from=5 --count=9. A start
  // past the end is, unless --count 0 asked for nothing anyway.
  struct Case {
    const char* options;
    const char* lengths;
    const char* err;
  } cases[] = {
      {"", "1 2 3 4 5", ""},
      {"--from 4", "4 5", ""},
      {"--from 2 --count 2", "2 3", ""},
      {"--count 0", "", ""},
      {"--from=5 --count=9", "5", ""},
      {"--from 6", "", "show_records: F.PER has 5 records; none from record 6 on\n"},
      {"--from 6 --count 0", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    Shown run = show(std::string("--format csv ") + c.options + " F.PER");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.err);
    std::string lengths;
    // `at` stands on the line end before a row, which skips the header; the loop stops when that
    // line end is the last thing in the output.
    for (std::size_t at = run.out.find("\r\n"); at + 2 < run.out.size();
         at = run.out.find("\r\n", at + 2)) {
      // The wanted cell lies between the first two commas of the row: in "\r\n4,4,SMITH" that is
      // the second 4. This works because neither of the first two cells can hold a comma.
      std::size_t comma = run.out.find(',', run.out.find(',', at) + 1);
      if (!lengths.empty()) lengths += ' ';
      lengths += run.out.substr(run.out.find(',', at) + 1, comma - run.out.find(',', at) - 1);
    }
    EXPECT_EQ(lengths, c.lengths) << run.out;
  }
}

// A sparse file of 5 TiB: the summary answers from its size and --from starts at its
// record, so that neither reads what lies before. Reading it through would take many
// minutes of the processor: the runs get a limit of a few seconds, which ends such a
// run with a signal instead of a result.
TEST(ShowRecords, ATerabyteFileIsCountedAndEnteredWithoutReadingItThrough) {
  TempDir dir;
  // The braces make the shift a 64-bit one; 5 << 32 would not fit an int.
  constexpr std::uint64_t RECORDS = std::uint64_t{5} << 32;  // 256-byte records: 5 TiB
  // Above 2^32 (4294967296), so a record number kept in 32 bits anywhere would show the wrong
  // record.
  constexpr std::uint64_t SHOWN = 20'000'000'000;
  int fd = ::open("PERSFILE", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // 12 letters and 8 blanks fill the field of 20 exactly. It is the last record with content;
  // those after it are holes in the file, which read as zeros.
  std::string record = patched(zeros(256), 5, "LAST OF MANY        ");
  // The file gets its full size first, plus 17 bytes of a partial record, and then one real
  // record. Record numbers start at 1, hence SHOWN - 1: the record begins at byte 5119999999744.
  bool made = ::ftruncate(fd, static_cast<off_t>(RECORDS * 256 + 17)) == 0 &&
              ::pwrite(fd, record.data(), record.size(), static_cast<off_t>((SHOWN - 1) * 256)) ==
                  static_cast<ssize_t>(record.size());
  // Taken before close, which may change errno.
  std::string reason = std::strerror(errno);
  ::close(fd);
  if (!made) GTEST_SKIP() << "this file system holds no sparse file of 5 TiB: " << reason;

  // The limit counts processor time, not time on the clock, so a busy machine does not make the
  // run fail.
  Shown summary = show("--summary --format jsonl PERSFILE", "prlimit --cpu=5 ");
  EXPECT_EQ(summary.status, 0) << summary.err;
  EXPECT_EQ(summary.out,
            "{\"layout\":\"person-old\",\"record_length\":256,\"records\":21474836480,"
            "\"partial_bytes\":17}\n");
  Shown one = show("--from 20000000000 --count 2 --format csv PERSFILE", "prlimit --cpu=5 ");
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_NE(one.out.find("\r\n20000000000,0,LAST OF MANY,,"), std::string::npos) << one.out;
  // The record after it is a hole: its number reads as 0 and its texts as empty.
  EXPECT_NE(one.out.find("\r\n20000000001,0,,,"), std::string::npos) << one.out;
  Shown past = show("--from 30000000000 --count 1 PERSFILE", "prlimit --cpu=5 ");
  EXPECT_EQ(past.status, 0);
  EXPECT_EQ(past.out, "");
  EXPECT_EQ(past.err,
            "show_records: PERSFILE ends in 17 bytes of a partial record (records are 256 "
            "bytes); left out\n"
            "show_records: PERSFILE has 21474836480 records; none from record 30000000000 on\n");
}

TEST(ShowRecords, AnEmptyFileShowsNothingAndSaysNothing) {
  TempDir dir;
  write_file_bytes("EMPTY.MAR", "");
  Shown blocks = show("EMPTY.MAR");
  EXPECT_EQ(blocks.status, 0);
  EXPECT_EQ(blocks.out, "");
  EXPECT_EQ(blocks.err, "");
  Shown csv = show("--format csv EMPTY.MAR");
  EXPECT_EQ(csv.out.substr(0, 18), "record,n01_number,");
  // The first line end is also the end of the output. CSV thus keeps its header for a file without
  // records, while blocks give nothing at all.
  EXPECT_EQ(csv.out.find("\r\n"), csv.out.size() - 2);  // the header alone
  EXPECT_EQ(csv.err, "");
}

TEST(ShowRecords, TheLayoutOptionReadsAnyName) {
  TempDir dir;
  write_file_bytes("copy.bin", old_marriage_record());
  Shown run = show("--layout marriage-old --format jsonl copy.bin");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, OLD_MARRIAGE_JSON);
  // Names are matched without regard to case, as the programs match them.
  Shown matched = show("--layout marriage-old --format jsonl COPY.BIN");
  // Only copy.bin exists, so success means that the file was found under a name in other case.
  EXPECT_EQ(matched.status, 0);
  EXPECT_EQ(matched.out, OLD_MARRIAGE_JSON);
  // A pipe reads like a file, also where a file is read at positions.
  Shown piped = show("--layout marriage-old --format jsonl /dev/stdin <copy.bin");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, OLD_MARRIAGE_JSON);
  // The zero record between the two real ones makes a miscounted start visible, and the extra byte
  // leaves a partial record at the end.
  write_file_bytes("three.bin", old_marriage_record() + zeros(128) + old_marriage_record() + "x");
  // Here standard input is a regular file, which has positions to jump to; in the next run it is a
  // pipe, where the records before the third can only be read and dropped. Both must give the same
  // output.
  Shown third = show("--layout marriage-old --format jsonl --from 3 /dev/stdin <three.bin");
  Shown third_piped =
      show("--layout marriage-old --format jsonl --from 3 /dev/stdin", "cat three.bin | ");
  // Index 10 of the line is the digit after {"record": and the rest of the record is the same.
  EXPECT_EQ(third.out, std::string(OLD_MARRIAGE_JSON).replace(10, 1, "3"));
  EXPECT_EQ(third_piped.out, third.out);
}

TEST(ShowRecords, FilesThatCannotBeReadGiveTheSystemsReason) {
  TempDir dir;
  // The name ends in .PER, so the layout is known and the run gets as far as reading the
  // directory.
  std::filesystem::create_directory("folder.PER");
  // The shell's printf makes the control bytes. The last name holds C2 9B, the UTF-8 form of a
  // control character above 0x7F, which must be escaped byte by byte like the escape character in
  // the case before it.
  struct Case {
    const char* arguments;
    const char* err;
  } cases[] = {
      {"missing.PER", "show_records: missing.PER: No such file or directory\n"},
      {"nodir/PERSFILE", "show_records: nodir/PERSFILE: No such file or directory\n"},
      {"folder.PER", "show_records: folder.PER: Is a directory\n"},
      // Control bytes of a name are escaped as the converters escape them.
      {"\"$(printf 'A\\033[2JB.PER')\"",
       "show_records: A\\x1B[2JB.PER: No such file or directory\n"},
      {"\"$(printf '\\302\\2332J.PER')\"",
       "show_records: \\xC2\\x9B2J.PER: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    Shown run = show(c.arguments);
    EXPECT_EQ(run.status, 1) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err, c.err);
  }
}

TEST(ShowRecords, AnOutputThatCannotBeWrittenIsAFailure) {
  TempDir dir;
  write_file_bytes("NEWDATA.PER", new_person_record());
  // Every write to /dev/full fails with "no space left", which stands in for a full disk.
  std::string command = std::string("'") + SHOW_RECORDS_PATH + "' NEWDATA.PER >/dev/full 2>err.txt";
  int wait_status = std::system(command.c_str());
  EXPECT_EQ(WEXITSTATUS(wait_status), 1);
  EXPECT_EQ(file_bytes("err.txt"),
            "show_records: cannot write the output: No space left on device\n");

  // A reader that stops early (head) ends the run quietly, with status 1.
  std::string many;
  // 4000 records of 150 bytes are 600000 bytes, and shown as blocks they are longer still: far
  // more than a pipe usually holds, so the program is still writing when head has gone.
  for (int n = 0; n < 4000; ++n) many += new_person_record();
  write_file_bytes("MANY.PER", many);
  // The status of a pipeline is that of head, so the inner shell saves the program's own status in
  // a file.
  command = std::string("( '") + SHOW_RECORDS_PATH +
            "' MANY.PER 2>err.txt; echo $? >status.txt ) | head -c 10 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(file_bytes("status.txt"), "1\n");
  EXPECT_EQ(file_bytes("err.txt"), "");
}

TEST(ShowRecords, HelpVersionAndRefusals) {
  TempDir dir;
  Shown help = show("--help");
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match at the very start only, so this tests for a prefix.
  EXPECT_EQ(help.out.rfind("show_records - ", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("show_records(1)"), std::string::npos);
  // Goes through the help line by line; at most 79 bytes each, so that it fits a terminal of 80
  // columns.
  for (std::size_t start = 0, end; (end = help.out.find('\n', start)) != std::string::npos;
       start = end + 1) {
    EXPECT_LE(end - start, 79u) << help.out.substr(start, end - start);
  }
  Shown version = show("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("show_records ") + CONVERT_VERSION + "\n");

  // Status 2 is for a command that is refused, against 1 for a file or an output that failed.
  // Nothing may have been shown by then, also where the files themselves are good.
  struct Case {
    const char* arguments;
    std::string err;
  } cases[] = {
      {"", "show_records: no file given (try --help)\n"},
      {"-x NEWDATA.PER", "show_records: unknown argument '-x' (try --help)\n"},
      {"--from 0 NEWDATA.PER", "show_records: --from needs a record number from 1 on, not '0'\n"},
      {"--layout \"$(printf '\\033]0;x\\007')\" NEWDATA.PER",
       "show_records: unknown layout '\\x1B]0;x\\x07'; the layouts are " +
           listed_layouts_in_words() + "\n"},
      {"data.bin",
       "show_records: cannot tell the layout of 'data.bin' from its name; give --layout " +
           listed_layouts_in_words() + "\n"},
      {"--format csv A.PER B.MAR",
       "show_records: CSV holds one layout, but 'A.PER' is person-new and 'B.MAR' is "
       "marriage-new; show them apart or as jsonl or sql\n"},
      {"--format sql --table t A.PER B.MAR",
       "show_records: --table names one table, but 'A.PER' is person-new and 'B.MAR' is "
       "marriage-new\n"},
  };
  // data.bin exists, so its refusal is about the name and not about a missing file. NEWDATA.PER is
  // not made: the cases that name it must be refused for their arguments before the file matters.
  write_file_bytes("data.bin", "");
  write_file_bytes("A.PER", new_person_record());
  write_file_bytes("B.MAR", new_marriage_record());
  for (const Case& c : cases) {
    Shown run = show(c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err, c.err);
  }
}

// Many files one after the other, each record carrying its file's name; a file that
// cannot be read is named and the others are still shown.
TEST(ShowRecords, ManyFilesCarryTheirNames) {
  TempDir dir;
  write_file_bytes("A.PER", new_person_record());
  write_file_bytes("B.PER", new_person_record() + new_person_record());
  write_file_bytes("C.MAR", new_marriage_record());
  write_file_bytes("C\x1b[2J.MAR", new_marriage_record());
  // Without its opening brace the expected line can follow a {"file":...} start, which puts the
  // file's name before the record's number.
  std::string person = std::string(NEW_PERSON_JSON).substr(1);
  std::string marriage = std::string(NEW_MARRIAGE_JSON).substr(1);
  // A count holds for each file, and record numbers start again at 1. With several files the names
  // appear by themselves, with one file only through -H. A summary of several files ends in a
  // total, whose layout and length are left empty when the layouts differ; a file named twice
  // counts twice, and a missing one counts nothing.
  struct Case {
    const char* arguments;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
      {"--format jsonl A.PER missing.PER C.MAR", 1,
       "{\"file\":\"A.PER\"," + person + "{\"file\":\"C.MAR\"," + marriage,
       "show_records: missing.PER: No such file or directory\n"},
      {"-f jsonl -H C.MAR", 0, "{\"file\":\"C.MAR\"," + marriage, ""},
      {"-f jsonl --count 1 B.PER - <A.PER", 2, "",
       "show_records: standard input ('-') has no name to tell its layout; give --layout " +
           listed_layouts_in_words() + "\n"},
      {"-f jsonl -l person-new -n1 B.PER - <A.PER", 0,
       "{\"file\":\"B.PER\"," + person + "{\"file\":\"-\"," + person, ""},
      {"--format=CSV --count=1 A.PER B.PER", 0,
       "file,record,n01_text_length,n02_text,n03_text,n04_sex,n05_date,n06_text,n07_text,"
       "n08_date,n09_text,n10_blank,n11_text,n12_number,n13_number,n14_text_length,n15_zero,"
       "n16_zero\r\n"
       "A.PER,1,5,SMITH,ANNA,F,19900105,,\u266A\u25D9,-1,,,X,-2,-32768,30,0,0\r\n"
       "B.PER,1,5,SMITH,ANNA,F,19900105,,\u266A\u25D9,-1,,,X,-2,-32768,30,0,0\r\n",
       ""},
      {"-s --format csv A.PER B.PER nothing C.MAR", 1,
       "file,layout,record_length,records,partial_bytes\r\n"
       "A.PER,person-new,150,1,0\r\n"
       "B.PER,person-new,150,2,0\r\n"
       "C.MAR,marriage-new,125,1,0\r\n"
       ",,,4,0\r\n",
       "show_records: nothing: No such file or directory\n"},
      {"-sf jsonl B.PER B.PER", 0,
       "{\"file\":\"B.PER\",\"layout\":\"person-new\",\"record_length\":150,\"records\":2,"
       "\"partial_bytes\":0}\n"
       "{\"file\":\"B.PER\",\"layout\":\"person-new\",\"record_length\":150,\"records\":2,"
       "\"partial_bytes\":0}\n"
       "{\"file\":null,\"layout\":\"person-new\",\"record_length\":150,\"records\":4,"
       "\"partial_bytes\":0}\n",
       ""},
      {"-n1 -H \"$(printf 'C\\033[2J.MAR')\" | head -2", 0,
       "record 1\n  file        C\\x1B[2J.MAR\n", ""},
      {"--count 1 -H C.MAR", 0,
       "record 1\n"
       "  file        C.MAR\n"
       "  n01_number  1234\n"
       "  n02_number  32767\n"
       "  n03_number  0\n"
       "  n04_date    19900005\n"
       "  n05_blank\n"
       "  n06_text    HALIFAX\n"
       "  n07_text    \u2302\n"
       "  n08_text    \u00A0\u00A0END\u00A0\n"
       "\n",
       ""},
  };
  for (const Case& c : cases) {
    Shown run = show(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.out, c.out) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
}

// Standard output and standard error into one file: what is said of a file follows its
// records and comes before those of the next file, a partial record read from a pipe too.
TEST(ShowRecords, WhatIsSaidOfAFileFollowsItsRecords) {
  TempDir dir;
  write_file_bytes("A.PER", new_person_record() + "tail");
  write_file_bytes("B.PER", new_person_record());
  std::string person = std::string(NEW_PERSON_JSON).substr(1);
  // 2>&1 makes both streams share one open file and its position, so both.txt holds the bytes in
  // the order they were written. Records held back in a buffer while a message goes out would show
  // up here in the wrong place.
  std::string command = std::string("'") + SHOW_RECORDS_PATH +
                        "' -f jsonl -l person-new A.PER missing.PER - B.PER <A.PER >both.txt 2>&1";
  // The missing file makes the status 1 although the files after it are shown.
  ASSERT_EQ(WEXITSTATUS(std::system(command.c_str())), 1);
  const std::string partial =
      " ends in 4 bytes of a partial record (records are 150 bytes); left out\n";
  // Standard input is "-" in the records but "standard input" in the message.
  EXPECT_EQ(file_bytes("both.txt"),
            "{\"file\":\"A.PER\"," + person + "show_records: A.PER" + partial +
                "show_records: missing.PER: No such file or directory\n{\"file\":\"-\"," + person +
                "show_records: standard input" + partial + "{\"file\":\"B.PER\"," + person);
}

// ISO dates: the new files' numbers and the old files' texts that are calendar dates, and
// none for each kind of value that is not one.
TEST(ShowRecords, IsoDatesAndTheValuesThatAreNone) {
  TempDir dir;
  // Each row gives one value for the new layout's number and one for the old layout's text, and
  // both must lead to the same date or to none. A blank before a one-digit day is accepted ("
  // 8-feb-1900"); a text shifted to the left is not ("1-JAN-1990 ").
  struct Case {
    std::int32_t number;
    const char* text;
    const char* date;  // "" for none
  } cases[] = {
      {19740920, "20-SEP-1974", "1974-09-20"},
      {19000208, " 8-feb-1900", "1900-02-08"},
      {20000229, "29-Feb-2000", "2000-02-29"},
      {10101, "01-JAN-0001", "0001-01-01"},
      {99991231, "31-dec-9999", "9999-12-31"},
      {19000229, "29-FEB-1900", ""},  // 1900 was no leap year
      {19900005, "05-XYZ-1990", ""},  // month 0: a month name not known
      {19900100, "00-JAN-1990", ""},  // day 0
      {19900231, "31-FEB-1990", ""},
      {101, "01-JAN-0000", ""},  // year 0
      {-19900105, "1-JAN-1990 ", ""},
      {0, "           ", ""},
      {19901301, "05-JAN-199X", ""},
  };
  std::string new_file, old_file, expected_csv, expected_json;
  for (const Case& c : cases) {
    // Unsigned, so that the shifts below also take a negative number apart into its two's
    // complement bytes.
    auto n = static_cast<std::uint32_t>(c.number);
    // Written lowest byte first at offset 6: 10101 is 0x2775 and becomes 75 27 00 00.
    new_file += patched(new_marriage_record(), 6,
                        bytes_of({static_cast<int>(n & 0xFF), static_cast<int>(n >> 8 & 0xFF),
                                  static_cast<int>(n >> 16 & 0xFF), static_cast<int>(n >> 24)}));
    old_file += patched(old_marriage_record(), 20, c.text);
    expected_csv += std::string(c.date) + "\n";
    // A value that is no date is an empty cell in CSV but null in JSON.
    expected_json += *c.date ? "\"" + std::string(c.date) + "\"\n" : "null\n";
  }
  write_file_bytes("DATES.MAR", new_file);
  write_file_bytes("MARRFILE", old_file);
  for (const char* file : {"DATES.MAR", "MARRFILE"}) {
    SCOPED_TRACE(file);
    Shown csv = show(std::string("--dates iso --format csv ") + file);
    EXPECT_EQ(csv.status, 0);
    std::string dates;  // the date's cell of every row after the header
    // Cells to skip before the date: the record number and three fields in the new layout, the
    // record number and four fields in the old one.
    int before = file[0] == 'D' ? 4 : 5;
    for (std::size_t at = csv.out.find("\r\n") + 2; at < csv.out.size();
         at = csv.out.find("\r\n", at) + 2) {
      std::size_t cell = at;
      for (int i = 0; i < before; ++i) cell = csv.out.find(',', cell) + 1;
      dates += csv.out.substr(cell, csv.out.find(',', cell) - cell) + "\n";
    }
    EXPECT_EQ(dates, expected_csv);
    Shown json = show(std::string("--dates=ISO -f jsonl ") + file);
    std::string values;
    for (std::size_t at = json.out.find("_date\":"); at != std::string::npos;
         at = json.out.find("_date\":", at + 1)) {
      // 7 is the length of the text searched for, so `start` is the first character of the value.
      // The quotes stay in, which tells a date from null.
      std::size_t start = at + 7;
      values += json.out.substr(start, json.out.find(',', start) - start) + "\n";
    }
    EXPECT_EQ(values, expected_json);
    // With ISO dates the summary has one more column at its end, the values that are no date: 8 of
    // the 13 here, zero and blank ones included.
    Shown summary = show(std::string("--dates iso -s -f csv ") + file);
    EXPECT_EQ(summary.out.substr(summary.out.find("\r\n") + 2),
              std::string("marriage-") + (file[0] == 'D' ? "new" : "old") +
                  (file[0] == 'D' ? ",125," : ",128,") + "13,0,8\r\n");
  }
}

// A FIFO is read from its first byte: the run waits for its writer, as cat does, also for
// the summary.
TEST(ShowRecords, AFifoWaitsForItsWriter) {
  TempDir dir;
  ASSERT_EQ(::mkfifo("PIPE.PER", 0600), 0);
  write_file_bytes("TWO.PER", new_person_record() + new_person_record());
  // The reader starts in the background and the pause lets it open the FIFO while there is no
  // writer. The final wait is needed so that out.txt is complete before it is read; it also means
  // that the status checked below is not the reader's.
  std::string command = std::string("( '") + SHOW_RECORDS_PATH +
                        "' --summary -f csv PIPE.PER >out.txt 2>err.txt & sleep 0.3; "
                        "cat TWO.PER >PIPE.PER; wait )";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(file_bytes("out.txt"),
            "layout,record_length,records,partial_bytes\r\nperson-new,150,2,0\r\n");
  EXPECT_EQ(file_bytes("err.txt"), "");
}

// Records are decoded in batches on several threads and written in their order: a file
// of many batches, entered and left in the middle of one, comes out in order, and SQL
// starts a new INSERT every 250 rows across the batches.
TEST(ShowRecords, ManyBatchesComeOutInOrder) {
  TempDir dir;
  std::string file;
  for (int n = 1; n <= 3000; ++n) {
    // The number is split into two bytes, lowest first: 3000 is 0x0BB8 and becomes B8 0B. The
    // first field thus repeats the record's number.
    file += patched(new_person_record(), 0, bytes_of({n & 0xFF, n >> 8}));
  }
  write_file_bytes("MANY.PER", file);
  Shown csv = show("--format csv --from 3 --count 2500 MANY.PER");
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::size_t at = csv.out.find("\r\n") + 2;
  int expected = 3;
  for (; at < csv.out.size(); at = csv.out.find("\r\n", at) + 2, ++expected) {
    std::string number = std::to_string(expected);
    // A row starts with its record number and then the first field, which must be equal: "3,3,". A
    // record out of order or under a wrong number fails at once.
    ASSERT_EQ(csv.out.substr(at, 2 * number.size() + 2), number + "," + number + ",") << at;
  }
  // Rows 3 to 2502 are 2500 records; `expected` is one past the last.
  EXPECT_EQ(expected, 2503);
  // 2001 is one more than 8 times 250, so the last INSERT has a single row.
  Shown sql = show("--format sql --count 2001 MANY.PER");
  ASSERT_EQ(sql.status, 0) << sql.err;
  std::size_t inserts = 0;
  for (std::size_t i = sql.out.find("INSERT INTO"); i != std::string::npos;
       i = sql.out.find("INSERT INTO", i + 1)) {
    ++inserts;
  }
  EXPECT_EQ(inserts, 9u);  // 8 of 250 rows, then one of 1
  // A full statement is closed with a semicolon before the next one starts.
  EXPECT_NE(sql.out.find(";\nINSERT INTO"), std::string::npos);
  EXPECT_NE(sql.out.find("\n(2001,2001,"), std::string::npos);
  // The two zeros are the last two fields of the last row; the COMMIT after them shows that the
  // script was written to its end.
  EXPECT_EQ(sql.out.substr(sql.out.size() - 14), "0,0);\nCOMMIT;\n");
}

}  // namespace
