// make_sample_files: the old-single encoder's bytes, the generator's fixed sequence, the shape
// of the generated records, and that no file is overwritten without --force.
#include "tools/make_sample_files/sample_files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "converters/converter_list.h"
#include "support/temp_dir.h"
#include "tools/make_sample_files/old_single_encode.h"
#include "tools/make_sample_files/sample_random.h"
#include "tools/make_sample_files/sample_records.h"
#include "values/plain_text.h"
#include "values/value_encodings.h"

namespace {

// The table shows the form: the last byte is the power of two plus 129, and 0 there goes with the
// value zero. The top bit of the third byte is the sign, and the leading 1 of the fraction is not
// stored. So 10 is 1.25 * 2^3: 3 + 129 gives 0x84, the .25 gives 0x20, and -10 turns that into
// 0xA0.
TEST(OldSingleEncode, KnownValuesGiveTheirBytes) {
  struct Case {
    float value;
    OldSingleBytes bytes;
  };
  const Case cases[] = {
      {1.0f, {0x00, 0x00, 0x00, 0x81}},
      {10.0f, {0x00, 0x00, 0x20, 0x84}},
      {-10.0f, {0x00, 0x00, 0xA0, 0x84}},
      {12.75f, {0x00, 0x00, 0x4C, 0x84}},
      {-1.0f, {0x00, 0x00, 0x80, 0x81}},
      {0.5f, {0x00, 0x00, 0x00, 0x80}},
      {7.0f, {0x00, 0x00, 0x60, 0x83}},
      {1234.0f, {0x00, 0x40, 0x1A, 0x8B}},
      {-3.5f, {0x00, 0x00, 0xE0, 0x82}},
      {3.75f, {0x00, 0x00, 0x70, 0x82}},
      {-0.25f, {0x00, 0x00, 0x80, 0x7F}},
      {32767.5f, {0x00, 0xFF, 0x7F, 0x8F}},
      {0.0f, {0x00, 0x00, 0x00, 0x00}},
      {-0.0f, {0x00, 0x00, 0x00, 0x00}},
      {0x1p-126f, {0x00, 0x00, 0x00, 0x03}},        // the smallest value with a form
      {0x1.fffffep126f, {0xFF, 0xFF, 0x7F, 0xFF}},  // the largest
  };
  for (const Case& c : cases) {
    std::optional<OldSingleBytes> bytes = encode_old_single(c.value);
    // Fatal on purpose: the next line dereferences the optional, which must not happen when it is
    // empty.
    ASSERT_TRUE(bytes.has_value()) << c.value;
    EXPECT_EQ(*bytes, c.bytes) << c.value;
  }
}

TEST(OldSingleEncode, ValuesWithoutAnOldSingleFormGiveNothing) {
  // 2^127 would need 127 + 129 = 256, one more than the last byte holds. The two smallest values
  // are subnormal floats, below the 2^-126 limit, and are refused rather than rounded to zero.
  const float values[] = {0x1p127f,
                          -0x1p127f,
                          std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min(),
                          0x1p-127f};
  for (float value : values) EXPECT_FALSE(encode_old_single(value).has_value()) << value;
}

// The programs' decoder reads back whatever the encoder writes, across the whole range.
TEST(OldSingleEncode, DecoderReadsEveryEncodedValueBack) {
  // A fixed seed makes a failure repeat with the same bit patterns.
  SampleRandom random = seed_random(7);
  for (int i = 0; i < 20000; ++i) {
    // Keeping the low 32 bits and reading them as a float reaches negative, tiny and huge values
    // alike, and also NaN and infinities, which the encoder turns down and the loop skips.
    auto bits = static_cast<std::uint32_t>(next_random(random));
    float value = std::bit_cast<float>(bits);
    std::optional<OldSingleBytes> bytes = encode_old_single(value);
    if (!bytes) continue;
    std::string text(bytes->begin(), bytes->end());
    // The comparison is exact, with no tolerance, since the round trip must lose no bit. A
    // negative zero would still pass, because -0.0 equals 0.0.
    EXPECT_EQ(decode_old_single(text), value) << std::hex << bits;
  }
}

TEST(SampleRandom, FollowsTheFixedSequence) {
  // The published first outputs of this generator for seed 0: sample files stay the same
  // on every machine.
  SampleRandom random = seed_random(0);
  // Each call moves the state on, so these three lines check the order of the outputs as well as
  // their values.
  EXPECT_EQ(next_random(random), 0xE220A8397B1DCDAFULL);
  EXPECT_EQ(next_random(random), 0x6E789E6AA1B965F4ULL);
  EXPECT_EQ(next_random(random), 0x06C45D188009454FULL);
}

TEST(SampleRecords, DateTextsHaveTheOldForm) {
  struct Case {
    int day, month, year;
    bool lower_case;
    std::string text;
  };
  // Month 0 stands for an unknown month and gives question marks. They are escaped because two of
  // them followed by a minus sign form a trigraph, which a compiler that honours trigraphs would
  // replace.
  const Case cases[] = {
      {5, 1, 1990, false, "05-JAN-1990"},
      {14, 2, 1987, true, "14-feb-1987"},
      {31, 12, 1899, false, "31-DEC-1899"},
      {9, 0, 1850, false, "09-\?\?\?-1850"},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, 11> field{};
    // The text fills the 11 bytes exactly, with no terminator. The day is padded to two digits, so
    // 5 becomes "05", and the lower-case flag affects only the letters of the month.
    put_date_text(field, c.day, c.month, c.year, c.lower_case);
    EXPECT_EQ(std::string(field.begin(), field.end()), c.text);
  }
}

// Each test works in a fresh directory of its own, with the files in a subdirectory
// that the tool itself has to create.
class SampleFiles : public testing::Test {
 protected:
  SampleOptions options(std::uint32_t records, std::uint64_t seed) const {
    SampleOptions o;
    o.records = records;
    o.seed = seed;
    o.directory = directory.string();
    return o;
  }

  // A fatal assertion in a helper leaves only the helper: the calling test carries on and may then
  // report further failures about files that were not written.
  void write(const SampleOptions& o) {
    std::string error;
    ASSERT_TRUE(write_sample_files(o, error)) << error;
  }

  // Must stay declared before the directory below, whose initializer reads its path; members are
  // initialized in the order of their declaration.
  TempDir temp;
  std::filesystem::path directory = std::filesystem::path(temp.path) / "samples";
};

// Number fields take five bytes in these records, but only the first four hold the value, so the
// fifth is left out.
float number_at(const std::string& record, std::size_t offset) {
  return decode_old_single(std::string_view(record).substr(offset, 4));
}

// Checks the shape, not the calendar: "99-JAN-0000" would pass. Months are accepted in either
// case, and the question marks of an unknown month count as a month.
bool is_old_date(const std::string& text) {
  static const std::vector<std::string> months = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL",
                                                  "AUG", "SEP", "OCT", "NOV", "DEC", "???"};
  // The length is tested first, so the fixed positions read here and below exist.
  if (text.size() != 11 || text[2] != '-' || text[6] != '-') return false;
  for (std::size_t i : {0u, 1u, 7u, 8u, 9u, 10u}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  std::string month = text.substr(3, 3);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char can have. Question marks come through unchanged.
  for (char& c : month) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::find(months.begin(), months.end(), month) != months.end();
}

// The test is on the value rounded down: 32767.5 fits, as it becomes 32767, while -32768.5 becomes
// -32769 and does not. A NaN fails both comparisons.
bool fits_16_bits(float value) {
  double floor = std::floor(value);
  return floor >= -32768 && floor <= 32767;
}

// A converter added to the list without a filler of its own still gets sample records:
// each field holds what its kind holds, the first number counts the records.
TEST(SampleRecords, AnOldRecordWithoutAFillerOfItsOwnIsFilledByItsFieldsKinds) {
  static constexpr FieldPlace FIELDS[] = {
      {"o01_text", 0, 10, FieldKind::TEXT},         {"o02_number", 10, 5, FieldKind::OLD_SINGLE},
      {"o03_date", 15, 11, FieldKind::DATE_TEXT},   {"o04", 26, 4, FieldKind::NOT_READ},
      {"o05_number", 30, 5, FieldKind::OLD_SINGLE}, {"o06", 35, 2, FieldKind::INT16}};
  // The last field ends at byte 37 of 40, which leaves three bytes that belong to no field; the
  // end of the test checks what they hold.
  static constexpr RecordLayout OLD{"Old", 40, FIELDS};
  const ConverterDescription program{.name = "birth_convert",
                                     .records = "birth",
                                     .old_file = "birthfil",
                                     .extension = ".BIR",
                                     .old_record = OLD,
                                     .new_record = OLD,
                                     .title = "",
                                     .name_question = {9, ""},
                                     .count_question = {10, ""},
                                     .record_label = ShownText{""},
                                     .length_label = ShownText{""},
                                     .name_help = ""};
  SampleRandom random = seed_random(3);
  // The third number is chosen for the wrap of the count after 32000: (32001 - 1) % 32000 + 1 is 1
  // again.
  for (std::uint32_t number : {1u, 2u, 32001u}) {
    // The buffer starts as zero bytes, so the spaces expected below in the unread field and after
    // the last field can only come from the filler.
    std::vector<std::uint8_t> bytes(40, 0);
    fill_old_record(program, random, number, bytes);
    std::string record(bytes.begin(), bytes.end());
    SCOPED_TRACE(number);
    EXPECT_NE(record[0], ' ');
    EXPECT_EQ(decode_old_single(record.substr(10, 4)),
              static_cast<float>((number - 1) % 32000 + 1));
    EXPECT_TRUE(is_old_date(record.substr(15, 11))) << record.substr(15, 11);
    EXPECT_EQ(record.substr(26, 4), "    ");
    EXPECT_GE(decode_old_single(record.substr(30, 4)), 1.0f);
    // The 16-bit field is stored low byte first. A sum below 32768 means its sign bit is clear, so
    // the value is not negative; the highest allowed, FF 7F, is 255 + 256 * 127 = 32767.
    EXPECT_LT(static_cast<std::uint8_t>(record[35]) + 256 * static_cast<std::uint8_t>(record[36]),
              32768);
    EXPECT_EQ(record.substr(37), "   ");
  }
}

TEST_F(SampleFiles, RecordsHaveTheOldLayouts) {
  const int records = 2000;
  write(options(records, 1));
  std::string person = file_bytes((directory / "PERSFILE").string());
  std::string marriage = file_bytes((directory / "MARRFILE").string());
  // The exact sizes show that the files hold records and nothing else. They are fatal because the
  // loop cuts records at fixed offsets, and substr throws when it starts past the end.
  ASSERT_EQ(person.size(), 256u * records);
  ASSERT_EQ(marriage.size(), 128u * records);

  int lower_case_months = 0, unknown_months = 0, women = 0;
  for (int r = 0; r < records; ++r) {
    std::string p = person.substr(static_cast<std::size_t>(r) * 256, 256);
    SCOPED_TRACE("person record " + std::to_string(r + 1));
    EXPECT_EQ(number_at(p, 0), static_cast<float>(r + 1));
    EXPECT_NE(p[5], ' ');   // a surname
    EXPECT_NE(p[25], ' ');  // a given name
    EXPECT_TRUE(p.substr(55, 2) == "M " || p.substr(55, 2) == "F ") << p.substr(55, 2);
    women += p[55] == 'F';
    EXPECT_TRUE(fits_16_bits(number_at(p, 62)));
    EXPECT_TRUE(fits_16_bits(number_at(p, 67)));
    // The three dates lie 61 bytes apart. The first ends at byte 83, where the town checked after
    // this loop begins.
    for (std::size_t offset : {72u, 133u, 194u}) {
      std::string date = p.substr(offset, 11);
      EXPECT_TRUE(is_old_date(date)) << date;
      lower_case_months += date[3] >= 'a' && date[3] <= 'z';
      unknown_months += date[3] == '?';
    }
    EXPECT_NE(p[83], ' ');  // a town

    std::string m = marriage.substr(static_cast<std::size_t>(r) * 128, 128);
    SCOPED_TRACE("marriage record " + std::to_string(r + 1));
    for (std::size_t offset : {0u, 5u, 10u}) EXPECT_TRUE(fits_16_bits(number_at(m, offset)));
    EXPECT_TRUE(is_old_date(m.substr(20, 11))) << m.substr(20, 11);
    EXPECT_NE(m[31], ' ');
    EXPECT_EQ(m.substr(81, 11), "WITNESSES: ");
  }
  // The date check in the loop accepts lower-case and unknown months but does not require them, so
  // these counts make sure that both variants occur in the sample.
  EXPECT_GT(lower_case_months, 0);
  EXPECT_GT(unknown_months, 0);
  // The bounds are wide, 500 to 1,500 women in 2,000 records, so the test asks for a mix and not
  // for an exact share.
  EXPECT_GT(women, records / 4);
  EXPECT_LT(women, records * 3 / 4);
}

TEST_F(SampleFiles, TheSameSeedGivesTheSameFiles) {
  write(options(50, 42));
  std::string first =
      file_bytes((directory / "PERSFILE").string()) + file_bytes((directory / "MARRFILE").string());
  SampleOptions again = options(50, 42);
  // The files of the first run are still there, so without force this second run would be refused.
  again.force = true;
  write(again);
  EXPECT_EQ(
      file_bytes((directory / "PERSFILE").string()) + file_bytes((directory / "MARRFILE").string()),
      first);
  SampleOptions other = options(50, 43);
  other.force = true;
  write(other);
  // The first 50 * 256 bytes of the joined text are the earlier PERSFILE, the part that this
  // compares.
  EXPECT_NE(file_bytes((directory / "PERSFILE").string()), first.substr(0, 50 * 256));
}

TEST_F(SampleFiles, NothingIsOverwrittenWithoutForce) {
  std::filesystem::create_directories(directory);
  // Only one of the two files exists, so the refusal has to come from looking at both targets
  // before either is written.
  write_file_bytes((directory / "MARRFILE").string(), "keep me");
  std::string error;
  EXPECT_FALSE(write_sample_files(options(3, 1), error));
  EXPECT_NE(error.find("MARRFILE exists"), std::string::npos) << error;
  EXPECT_EQ(file_bytes((directory / "MARRFILE").string()), "keep me");
  EXPECT_FALSE(std::filesystem::exists(directory / "PERSFILE"));  // not half done

  SampleOptions forced = options(3, 1);
  forced.force = true;
  write(forced);
  EXPECT_EQ(std::filesystem::file_size(directory / "MARRFILE"), 3u * 128);
}

// The exit statuses tell the outcomes apart: 0 for success, help or version, 1 for a file that may
// not be replaced, 2 for arguments that are refused.
TEST_F(SampleFiles, ProgramWritesNamedFilesAndRefusesBadOptions) {
  std::string dir = directory.string();
  // Every listed converter's old file named by its option, "p1.old" for person and so on,
  // and the line that names the files written.
  auto named_files = [&](const std::string& suffix, std::vector<std::string> arguments) {
    std::vector<std::string> paths;
    for (const ConverterDescription* program : listed_converters()) {
      // The name starts with the first letter of the converter's records, so listed converters
      // need different first letters here, or two files would get the same name.
      std::string name = std::string(program->records.substr(0, 1)) + suffix;
      arguments.insert(arguments.end(), {"--" + std::string(program->records), name});
      paths.push_back(dir + "/" + name);
    }
    return std::pair{arguments, joined(paths, " and ")};
  };
  auto [first, first_files] = named_files("1.old", {"--records", "1", "--directory", dir});
  // Each capture has to be fetched before the next one of the same stream starts, as GoogleTest
  // allows only one at a time.
  testing::internal::CaptureStdout();
  EXPECT_EQ(make_sample_files_main(first), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "make_sample_files: 1 record each in " + first_files + "\n");
  auto [second, second_files] =
      named_files(".old", {"--records", "2", "--seed", "9", "--directory", dir});
  testing::internal::CaptureStdout();
  EXPECT_EQ(make_sample_files_main(second), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "make_sample_files: 2 records each in " + second_files + "\n");
  EXPECT_EQ(std::filesystem::file_size(directory / "p.old"), 512u);
  EXPECT_EQ(std::filesystem::file_size(directory / "m.old"), 256u);
  testing::internal::CaptureStderr();
  // Both named files exist from the run before, yet one line is expected, about the person file.
  EXPECT_EQ(
      make_sample_files_main({"--directory", dir, "--person", "p.old", "--marriage", "m.old"}), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "make_sample_files: " + dir + "/p.old exists (use --force to replace it)\n");

  const std::vector<std::vector<std::string>> refused = {
      {"--records"},     {"--records", "-1"},       {"--records", "12x"},
      {"--records", ""}, {"--records", "16777216"}, {"--seed", "abc"},
      {"--person", ""},  {"--frobnicate"},          {"records"},
  };
  for (const auto& arguments : refused) {
    std::vector<std::string> with_dir = arguments;
    // The directory goes in front so that an option lacking its value, such as a lone "--records",
    // stays last and really has nothing after it.
    with_dir.insert(with_dir.begin(), {"--directory", dir + "/refused"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(make_sample_files_main(with_dir), 2) << arguments[0];
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("make_sample_files: ", 0), 0u) << said;
    // The first newline must be the last character, so the message is exactly one line. Empty
    // output would pass here, since npos equals 0 - 1, but fails the prefix check above.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  }
  // What was typed reaches the terminal as one line that sends it no control byte.
  testing::internal::CaptureStderr();
  EXPECT_EQ(make_sample_files_main({"--records", "1\x1b[2J\n"}), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "make_sample_files: --records needs a whole number from 0 to 16777215, not "
            "'1\\x1B[2J\\x0A'\n");
  // Bad arguments must be found before the target directory is created.
  EXPECT_FALSE(std::filesystem::exists(directory / "refused"));

  // The version is the programs' version; the first of help and version wins.
  for (const char* asked : {"--version", "-V"}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(make_sample_files_main({asked, "--help"}), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("make_sample_files ") + CONVERT_VERSION + "\n");
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(make_sample_files_main({"-h", "--version"}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), sample_files_usage());
}

// The value from system is a wait status, not an exit code, so it has to be unpacked. A command
// ended by a signal gives -1, which no exit code can equal.
int shell_status(const std::string& command) {
  int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// What the demo does: the tool writes its default files, and every program converts every
// record of its own to the end, without an error line.
TEST(SampleFilesDemo, EveryProgramConvertsTheDefaultSampleToTheEnd) {
  TempDir dir;
  ASSERT_EQ(shell_status(std::string("'") + MAKE_SAMPLE_FILES_PATH + "' >/dev/null"), 0);
  for (const ConverterDescription* program : listed_converters()) {
    std::string target = "NEWDATA" + std::string(program->extension);
    // The two printed lines answer the program's questions: the target name without its extension,
    // then the count. The status of a pipeline is that of its last command, here the converter.
    int status = shell_status(std::string("printf 'NEWDATA\\n1000\\n' | '") + CONVERTERS_DIR + "/" +
                              program->name + "' >screen.txt");
    EXPECT_EQ(status, 0) << program->name << "\n" << file_bytes("screen.txt");
    // The size is checked as well as the status, so a run that stopped early but still exited with
    // 0 would be noticed.
    EXPECT_EQ(file_bytes(target).size(), 1000u * program->new_record.length) << target;
  }
}

}  // namespace

// Standard output or error into a file that --force replaces would leave the line that
// names the files at its end, a partial record: nothing is written, and the line says
// why where standard error is not the file.
TEST(SampleFilesProgram, AStandardStreamIntoAFileToWriteIsRefused) {
  struct Case {
    const char* redirection;
    const char* line;  // "" where standard error is the file
  };
  // The redirections append, because a single ">" would make the shell empty the file before the
  // tool starts, and the comparison with the old bytes would fail.
  const Case cases[] = {
      {">>PERSFILE", "cannot write ./PERSFILE: it is the same file as standard output"},
      {">>MARRFILE", "cannot write ./MARRFILE: it is the same file as standard output"},
      {"2>>MARRFILE", ""},
  };
  const std::string program = "'" + std::string(MAKE_SAMPLE_FILES_PATH) + "'";
  // A file that cannot be opened reads as empty text.
  auto bytes = [](const char* name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.redirection);
    // Each case needs its own fresh working directory: the first run below has no --force and
    // would be refused if the files of the case before were still there.
    TempDir dir;
    ASSERT_EQ(std::system((program + " --records 2 >/dev/null").c_str()), 0);
    const std::string persons = bytes("PERSFILE"), marriages = bytes("MARRFILE");
    // With --force, an existing file is no reason to refuse, and asking for 3 records instead of 2
    // makes any rewrite visible. The shell applies redirections from left to right, so in the last
    // case ERR is created but stays empty, as standard error then moves to MARRFILE.
    const int status =
        std::system((program + " --records 3 --force 2>ERR " + c.redirection).c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(bytes("PERSFILE"), persons);
    // In the last case this also shows that the tool stayed silent, since a message would have
    // been appended to this file.
    EXPECT_EQ(bytes("MARRFILE"), marriages);
    EXPECT_EQ(bytes("ERR"), *c.line ? "make_sample_files: " + std::string(c.line) + "\n" : "");
  }
}
