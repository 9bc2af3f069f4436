// The built programs run headless: typed lines from a pipe, the files they leave, the
// final screen as text on standard output, the line on standard error that says how the
// run ended, and the exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "program_run_fixture.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace {

struct Headless {
  int status;
  std::string output;
  std::string errors;  // standard error
};

// Runs `program` in the current directory with `input` on its standard input.
Headless run_headless(const char* program, const std::string& input) {
  write_file_bytes("keys.txt", input);
  std::string command = std::string("'") + program + "' <keys.txt >screen.txt 2>errors.txt";
  int wait_status = std::system(command.c_str());
  int status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return {status, file_bytes("screen.txt"), file_bytes("errors.txt")};
}

// Three records through the pipe: the new file holds them, and standard error one line
// with no carriage return, since it is not a terminal.
TEST(Headless, EachProgramConvertsThreeRecords) {
  struct Part {
    std::size_t offset;
    std::string bytes;
  };
  const struct {
    const char* program;
    const char* old_file;
    std::string old_records;
    const char* new_file;
    std::size_t new_size;
    std::vector<Part> parts;
    const char* explained;  // a pattern
  } cases[] = {
      {PERSON_CONVERT_PATH,
       "persfile",
       old_person("ANNA") + old_person("BERT") + old_person("CARL"),
       "NEWDATA.PER",
       450,
       {{0, bytes_of({4, 0}) + "ANNA" + spaces(2)}, {300, bytes_of({4, 0}) + "CARL" + spaces(2)}},
       "person_convert: 3 records converted into NEWDATA\\.PER \\(450 bytes\\) in "
       "[0-9]+\\.[0-9]{2} s\n"},
      {MARRIAGE_CONVERT_PATH,
       "marrfile",
       old_marriage("ANNA") + old_marriage("BERT") + old_marriage("CARL"),
       "NEWDATA.MAR",
       375,
       {{250 + 35, "CARL  "}, {370, zeros(5)}},
       "marriage_convert: 3 records converted into NEWDATA\\.MAR \\(375 bytes\\) in "
       "[0-9]+\\.[0-9]{2} s\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    TempDir dir;
    write_file_bytes(c.old_file, c.old_records);
    Headless run = run_headless(c.program, "NEWDATA\n3\n");
    EXPECT_EQ(run.status, 0);
    // The normal end clears the screen: its text is an empty screen, no bytes at all.
    EXPECT_EQ(run.output, "");
    std::string written = file_bytes(c.new_file);
    ASSERT_EQ(written.size(), c.new_size);
    for (const Part& part : c.parts) {
      EXPECT_EQ(written.substr(part.offset, part.bytes.size()), part.bytes) << part.offset;
    }
    EXPECT_TRUE(std::regex_match(run.errors, std::regex(c.explained))) << run.errors;
  }
}

// A size limit of three records: the fourth write fails, and standard error names the
// file and the system's reason while the screen shows only the error number.
TEST(Headless, AFileSizeLimitIsExplainedWithTheFileAndTheReason) {
  TempDir dir;
  write_file_bytes("persfile", "");
  // The screen goes to standard output, which the limit would cut short too.
  write_file_bytes("keys.txt", "BIG\n10\n");
  int wait_status = std::system(("prlimit --fsize=450 '" + std::string(PERSON_CONVERT_PATH) +
                                 "' <keys.txt >/dev/null 2>errors.txt")
                                    .c_str());
  EXPECT_EQ(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, 1);
  EXPECT_EQ(file_bytes("errors.txt"),
            "person_convert: error 61 (disk full) at 300 in record 4: writing BIG.PER: File too "
            "large\nperson_convert: records 1 to 3 were past the end of persfile (0 records) and "
            "were converted from zero bytes\n");
  EXPECT_EQ(file_bytes("BIG.PER").size(), 450u);
}

// Converting records of zero bytes from a file that is not there would pass a failure off
// as a success: the run stops where the old file is opened and creates no file.
TEST(Headless, MissingSourceIsError53AndCreatesNothing) {
  for (const ConverterDescription* program : listed_converters()) {
    SCOPED_TRACE(program->name);
    TempDir dir;
    Headless run =
        run_headless((std::string(CONVERTERS_DIR) + "/" + program->name).c_str(), "NEWDATA\n2\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Error 53  at pgm-ctr: 150"), std::string::npos) << run.output;
    EXPECT_EQ(directory_entries("."),
              (std::vector<std::string>{"errors.txt", "keys.txt", "screen.txt"}));
  }
}

// Ends that leave the screen as the run drew it: its text is on standard output.
TEST(Headless, EndsAndTheScreenTheyLeave) {
  std::string person_overflow = patched(old_person("ANNA"), 62, bytes_of({0x00, 0x00, 0x00, 0x90}));
  std::string marriage_overflow =
      patched(old_marriage("ANNA"), 0, bytes_of({0x00, 0x40, 0x1C, 0x90}));
  struct Case {
    const char* program;
    const char* source;
    std::string source_bytes;
    const char* input;
    int status;
    std::vector<std::string> shown;
    const char* explained;  // standard error
  } cases[] = {
      {PERSON_CONVERT_PATH,
       "persfile",
       "",
       "NEWDATA\n0\n",
       0,
       {"[  PERSON CONVERSION PROGRAM  ]", "ENTER TARGET FILE NAME : NEWDATA",
        "ENTER NUMBER OF RECORDS IN PERSFILE : 0", "CONVERTING RECORD NO.:"},
       "person_convert: nothing was converted\n"},
      {PERSON_CONVERT_PATH,
       "persfile",
       person_overflow,
       "NEWDATA\n1\n",
       1,
       {"CONVERTING RECORD NO. 1", "Error 6  at pgm-ctr: 610"},
       "person_convert: error 6 (overflow) at 610 in record 1\n"},
      {PERSON_CONVERT_PATH,
       "persfile",
       "",
       "nodir/x\n1\n",
       1,
       {"Error 76  at pgm-ctr: 160"},
       "person_convert: error 76 (path not found) at 160: cannot open NODIR/X.PER: No such file "
       "or directory\n"},
      {PERSON_CONVERT_PATH,
       "persfile",
       "",
       "NEWDATA\n",
       130,
       {"ENTER NUMBER OF RECORDS IN PERSFILE :"},
       "person_convert: the input ended at a prompt; nothing was converted\n"},
      {MARRIAGE_CONVERT_PATH,
       "marrfile",
       "",
       "NEWDATA\n0\n",
       0,
       {"[ CONVERT MARRIAGE PROGRAM  ]", "ENTER NAME OF TARGET MARRIAGE FILE :NEWDATA",
        "ENTER NUMBER OF REC.IN MARRIAGE FILE :0", "COVERTING RECORD NO.:"},
       "marriage_convert: nothing was converted\n"},
      {MARRIAGE_CONVERT_PATH,
       "marrfile",
       marriage_overflow,
       "NEWDATA\n1\n",
       1,
       {"COVERTING RECORD NO 1", "Error 6  at pgm-ctr: 540"},
       "marriage_convert: error 6 (overflow) at 540 in record 1\n"},
      {MARRIAGE_CONVERT_PATH,
       "marrfile",
       "",
       "NEWDATA\n",
       130,
       {"ENTER NUMBER OF REC.IN MARRIAGE FILE :"},
       "marriage_convert: the input ended at a prompt; nothing was converted\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " with " + c.input);
    TempDir dir;
    write_file_bytes(c.source, c.source_bytes);
    Headless run = run_headless(c.program, c.input);
    EXPECT_EQ(run.status, c.status);
    for (const std::string& text : c.shown) {
      EXPECT_NE(run.output.find(text), std::string::npos) << text << " in\n" << run.output;
    }
    EXPECT_EQ(run.errors, c.explained);
    // Nothing was converted: the record of the failing turn is never written.
    EXPECT_EQ(file_bytes(std::string("NEWDATA") + (c.source[0] == 'p' ? ".PER" : ".MAR")), "");
  }
}

}  // namespace

namespace {

// The final screen meets a reader that went away or a full disk: one line on standard
// error, and a run that would have ended with 0 ends with 1; any other status stands.
TEST(Headless, AFinalScreenThatCannotBeWrittenIsReported) {
  struct Case {
    std::string input;
    ProcessOutput output;
    int status;
    std::string reason;  // empty: nothing to report
  } cases[] = {
      {"NEWDATA\n0\n", ProcessOutput::UNREAD_PIPE, 1, "Broken pipe"},
      {"NEWDATA\n0\n", ProcessOutput::FULL_DEVICE, 1, "No space left on device"},
      {"NEWDATA\n", ProcessOutput::UNREAD_PIPE, 130, "Broken pipe"},
      {"nodir/x\n1\n", ProcessOutput::FULL_DEVICE, 1, "No space left on device"},
      // The cleared screen of a normal end is no text at all: nothing is lost.
      {"NEWDATA\n1\n", ProcessOutput::UNREAD_PIPE, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input + c.reason);
    TempDir dir;
    write_file_bytes("persfile", "");
    ProcessRun run = run_process({PERSON_CONVERT_PATH}, c.input, c.output);
    EXPECT_EQ(run.status, c.status);
    // The last line on standard error, after the one that explains the end.
    std::string report =
        "person_convert: cannot write the final screen to standard output (" + c.reason + ")\n";
    std::size_t at = run.err.find("cannot write");
    if (c.reason.empty()) {
      EXPECT_EQ(at, std::string::npos) << run.err;
    } else {
      EXPECT_TRUE(run.err.size() > report.size() &&
                  run.err.compare(run.err.size() - report.size(), report.size(), report) == 0)
          << run.err;
    }
  }
}

// A typed name reaches the file system in UTF-8, as it was typed; only a to z become
// capitals, and the cut after 8 counts characters as the screen holds them. A key that
// cannot be read as UTF-8, or has no place in code page 437, is still error 64 on the
// screen, and standard error says which it was. A typed character is never a key of the
// editor and never reaches the disk as a control byte: the glyphs that code page 437
// shows for codes below 32 are the characters typed, or, where the screen would act on
// their code (a line end, a bell), keys that cannot be read.
TEST(Headless, TypedNamesReachTheFileSystemInUtf8) {
  struct Case {
    const char* name;
    std::string input;
    const char* target;     // the file made; nullptr when the name is refused
    const char* explained;  // in the line on standard error
  } cases[] = {
      {"a letter of code page 437", "caf\xc3\xa9\n1\n", "CAF\xc3\xa9.PER",
       "into CAF\xc3\xa9.PER (150 bytes)"},
      {"cut after 8 characters of two bytes each",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\n1\n",
       "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.PER",
       "into \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9.PER (150 bytes)"},
      {"a control code stays the byte it is", "a\x01z\n1\n", "A\x01Z.PER",
       "into A\\x01Z.PER (150 bytes)"},
      {"a byte of another encoding", "caf\xe9\n1\n", nullptr,
       "cannot open CAF\\x00.PER: the name holds a typed byte that is not UTF-8, read as a zero "
       "byte"},
      {"a character code page 437 does not have", "caf\xe2\x82\xac\n1\n", nullptr,
       "cannot open CAF\\x00.PER: the name holds a typed character that code page 437 does not "
       "have, read as a zero byte"},
      {"a function key", "caf\x1bOP\n1\n", nullptr,
       "cannot open CAF\\x00.PER: the name holds a zero byte"},
      {"a function key where an unreadable key was erased", "caf\xe9\x7f\x1bOP\n1\n", nullptr,
       "cannot open CAF\\x00.PER: the name holds a zero byte"},
      {"section and pilcrow",
       "\xc2\xa7"
       "1\xc2\xb6\n1\n",
       "\xc2\xa7"
       "1\xc2\xb6.PER",
       "into \xc2\xa7"
       "1\xc2\xb6.PER (150 bytes)"},
      {"a smiling face", "a\xe2\x98\xba\n1\n", "A\xe2\x98\xba.PER",
       "into A\xe2\x98\xba.PER (150 bytes)"},
      {"the inverse bullet is no Backspace",
       "ab\xe2\x97\x98"
       "c\n1\n",
       "AB\xe2\x97\x98"
       "C.PER",
       "into AB\xe2\x97\x98"
       "C.PER (150 bytes)"},
      {"the left arrow is no Escape",
       "ab\xe2\x86\x90"
       "c\n1\n",
       "AB\xe2\x86\x90"
       "C.PER",
       "into AB\xe2\x86\x90"
       "C.PER (150 bytes)"},
      {"beta and the house", "\xce\xb2\xe2\x8c\x82\n1\n", "\xce\xb2\xe2\x8c\x82.PER",
       "into \xce\xb2\xe2\x8c\x82.PER (150 bytes)"},
      {"the inverse circle would end the line",
       "a\xe2\x97\x99"
       "b\n1\n",
       nullptr,
       "cannot open A\\x00B.PER: the name holds a typed character whose code the screen acts "
       "on (the glyph of a control code), read as a zero byte"},
      {"the eighth note is no Enter",
       "a\xe2\x99\xaa"
       "2\n1\n",
       nullptr,
       "cannot open A\\x002.PER: the name holds a typed character whose code the screen acts "
       "on (the glyph of a control code), read as a zero byte"},
      {"the bullet would ring the bell", "\xe2\x80\xa2\n1\n", nullptr,
       "cannot open \\x00.PER: the name holds a typed character whose code the screen acts on "
       "(the glyph of a control code), read as a zero byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file_bytes("persfile", old_person("ANNA"));
    ProcessRun run = run_process({PERSON_CONVERT_PATH}, c.input);
    EXPECT_EQ(run.status, c.target != nullptr ? 0 : 1) << run.err;
    std::string line = run.err.substr(0, run.err.find('\n'));
    EXPECT_NE(line.find(c.explained), std::string::npos) << line;
    if (c.target != nullptr) {
      EXPECT_TRUE(file_exists(c.target));
      EXPECT_EQ(directory_entries(".").size(), 2u);
    } else {
      EXPECT_NE(run.out.find("Error 64  at pgm-ctr: 160"), std::string::npos) << run.out;
      EXPECT_EQ(directory_entries("."), (std::vector<std::string>{"persfile"}));
    }
  }
}

// A count that converts nothing is quoted as it was typed: a letter of code page 437 in
// UTF-8 as the terminal sent it, a control code as the byte it is (escaped), the glyph of
// a control code and beta as the characters they are.
TEST(Headless, ATypedCountIsQuotedAsItWasTyped) {
  const struct {
    std::string count;
    const char* line;
  } cases[] = {
      {"\xc3\xa9", "person_convert: the count \"\xc3\xa9\" reads as 0: nothing was converted\n"},
      {"-\xc2\xbd", "person_convert: the count \"-\xc2\xbd\" reads as 0: nothing was converted\n"},
      {"\x01", "person_convert: the count \"\\x01\" reads as 0: nothing was converted\n"},
      {"\xe2\x98\xba\xce\xb2",
       "person_convert: the count \"\xe2\x98\xba\xce\xb2\" reads as 0: nothing was converted\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    TempDir dir;
    write_file_bytes("persfile", old_person("ANNA"));
    ProcessRun run = run_process({PERSON_CONVERT_PATH}, "NEWDATA\n" + c.count + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.line);
  }
}

// Answer files as editors and scripts leave them: a last line without its line end is
// an answer like the others, a byte order mark at the start is not part of the first,
// and an Escape erases what came before it in its line (it never joins the next byte).
TEST(Headless, PipedAnswersWithoutALastLineEndOrWithAByteOrderMarkOrAnEscape) {
  struct Case {
    const char* name;
    std::string input;
    const char* target;
  } cases[] = {
      {"no line end after the count", "NEWDATA\n2", "NEWDATA.PER"},
      {"a byte order mark first", "\xef\xbb\xbfNEWDATA\n2\n", "NEWDATA.PER"},
      {"an Escape in the name", "AB\x1bXY\n2\n", "XY.PER"},
      {"an Escape before the line end", "AB\x1b\n2\n", ".PER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file_bytes("persfile", old_person("ANNA") + old_person("BERT"));
    ProcessRun run = run_process({PERSON_CONVERT_PATH}, c.input);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(file_bytes(c.target).size(), 300u);
  }
}

}  // namespace
