// The command line: --help and --version print and end the program at once, an unknown
// argument is refused on standard error with status 2, no argument lets the run go ahead.
#include "frame/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "support/process_run.h"
#include "support/temp_dir.h"
#include "terminal/standard_error.h"

namespace {

constexpr RecordLayout OLD_RECORD{"Old", 256, {}};
constexpr RecordLayout NEW_RECORD{"New", 150, {}};
const ConverterDescription PROGRAM = {
    .name = "person_convert",
    .records = "person",
    .old_file = "persfile",
    .extension = ".PER",
    .old_record = OLD_RECORD,
    .new_record = NEW_RECORD,
    .title = "[ TITLE ]",
    .name_question = {10, "ENTER TARGET FILE NAME : "},
    .count_question = {11, "COUNT :"},
    .record_label = ShownText{"RECORD"},
    .length_label = ShownText{"LENGTH"},
    .name_help = "the new file's name",
};

struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

Outcome handle(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  speak_as(PROGRAM.name);  // as the program's main does first
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  Outcome outcome;
  outcome.status = handle_command_line(static_cast<int>(arguments.size()), argv.data(), PROGRAM);
  outcome.out = testing::internal::GetCapturedStdout();
  outcome.err = testing::internal::GetCapturedStderr();
  return outcome;
}

TEST(CommandLine, NoArgumentsOrALoneEndOfOptionsLetTheRunGoAhead) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"person_convert"}, {"person_convert", "--"}}) {
    Outcome outcome = handle(arguments);
    EXPECT_FALSE(outcome.status.has_value()) << arguments.size();
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");
  }
}

TEST(CommandLine, HelpPrintsUsageThenSummaryToStandardOutput) {
  Outcome outcome = handle({"person_convert", "--help"});
  ASSERT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // The summary, from the records and their lengths, broken at blanks to fit 80 columns.
  EXPECT_EQ(outcome.out.rfind("Usage: person_convert [OPTION]...\n"
                              "Convert the old person file \"persfile\" (256-byte records) into "
                              "a new person\nfile (150-byte records)\n\n",
                              0),
            0u)
      << outcome.out;
  EXPECT_NE(outcome.out.find("person_convert(1)"), std::string::npos);
  // The program's own questions and files, each lined up in one column, a further line of
  // an explanation indented to it.
  EXPECT_NE(outcome.out.find("screen:\n"
                             "  ENTER TARGET FILE NAME :  the new file's name\n"
                             "  COUNT :                   how many records to convert; 0, an\n"
                             "                            empty line or letters end at once\n"
                             "It then"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("\n  persfile (PERSFILE)  read; missing: error 53, no file"),
            std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("\n  NAME.PER             records 1 to the count"), std::string::npos)
      << outcome.out;
  EXPECT_NE(outcome.out.find("| person_convert >screen.txt\n"), std::string::npos) << outcome.out;
}

TEST(CommandLine, VersionPrintsNameAndVersion) {
  Outcome outcome = handle({"person_convert", "--version"});
  ASSERT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, std::string("person_convert ") + CONVERT_VERSION + "\n");
  EXPECT_EQ(outcome.err, "");
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"person_convert", "-x"}, "person_convert: unknown argument '-x' (try --help)\n"},
      {{"person_convert", "-h"}, "person_convert: unknown argument '-h' (try --help)\n"},
      {{"person_convert", "--HELP"}, "person_convert: unknown argument '--HELP' (try --help)\n"},
      {{"person_convert", "persfile"},
       "person_convert: unknown argument 'persfile' (try --help)\n"},
      {{"person_convert", ""}, "person_convert: unknown argument '' (try --help)\n"},
      // The terminal is sent no control byte of what was typed: this one sets its title.
      {{"person_convert", "\x1b]0;x\a\n"},
       "person_convert: unknown argument '\\x1B]0;x\\x07\\x0A' (try --help)\n"},
      // Nor a C1 control (here the one-character CSI, which clears the screen with "2J")
      // or a byte that is not UTF-8 (a lone CSI, a cut-short character); other characters
      // go out as typed.
      {{"person_convert",
        "\xc2\x9b"
        "2J\x9b"
        "2J\xc3 \xc2\x85\xc2\xa0é§"},
       "person_convert: unknown argument '\\xC2\\x9B2J\\x9B2J\\xC3 \\xC2\\x85\xc2\xa0é§' (try "
       "--help)\n"},
      // A mistyped word next to --help still does nothing but complain.
      {{"person_convert", "--help", "-v"}, "person_convert: unknown argument '-v' (try --help)\n"},
      // After "--" nothing is an option, and the programs take nothing else.
      {{"person_convert", "--", "--help"},
       "person_convert: unknown argument '--help' (try --help)\n"},
      {{"person_convert", "--", "--"}, "person_convert: unknown argument '--' (try --help)\n"},
  };
  for (const Case& c : cases) {
    Outcome outcome = handle(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.message;
    EXPECT_EQ(outcome.err, c.message);
    EXPECT_EQ(outcome.out, "") << c.message;
  }
}

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// The options for scripts: each mistake is one line that names the option, status 2,
// and nothing else happens; the options that fit go through.
TEST(CommandLine, OptionsForScriptsAreRefusedWithOneLineNamingTheOption) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // "" when the run goes ahead
  };
  const Case cases[] = {
      {{"--name"}, "option '--name' needs a value (try --help)"},
      {{"-C"}, "option '-C' needs a value (try --help)"},
      {{"--batch=yes"}, "option '--batch' takes no value (try --help)"},
      {{"--count", "1", "--count=2"}, "option '--count' is given twice"},
      {{"-C", "a", "--directory", "b"}, "option '--directory' is given twice"},
      {{"--names", "X"}, "unknown argument '--names' (try --help)"},
      {{"--name", "A\tB"},
       "option '--name': 'A\\x09B' cannot be typed (at most 255 "
       "characters of code page 437 in UTF-8, no control characters, no glyph of a code the "
       "screen acts on)"},
      // As many characters as the prompt takes, whatever their bytes in UTF-8.
      {{"--name", std::string(255, 'A')}, ""},
      {{"--name", repeated("\u263A", 255)}, ""},
      {{"--name", std::string(256, 'A')},
       "option '--name': '" + std::string(256, 'A') +
           "' cannot be typed (at most 255 characters of code page 437 in UTF-8, no control "
           "characters, no glyph of a code the screen acts on)"},
      {{"--name", "N", "--count", "3", "--verify", "--replace"},
       "option '--replace' cannot go with '--verify': a check writes nothing"},
      {{"--batch", "--name", "N"}, "option '--batch' needs '--name' and '--count'"},
      {{"--verify", "--count", "3"}, "option '--verify' needs '--name' and '--count'"},
      {{"--allow-longer"}, "option '--allow-longer' goes only with '--verify'"},
      {{"--past-end"}, "option '--past-end' needs '--count'"},
      {{"--name", "N", "--count", "2,000", "-Cdir", "--target-dir=out", "--replace", "--batch",
        "--report", "-", "--past-end"},
       ""},
      {{"--verify", "--name=N", "--count=all", "--allow-longer", "--"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments{"person_convert"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    Outcome outcome = handle(arguments);
    if (c.message.empty()) {
      EXPECT_FALSE(outcome.status.has_value()) << outcome.err;
    } else {
      EXPECT_EQ(outcome.status, 2) << c.message;
      EXPECT_EQ(outcome.err, "person_convert: " + c.message + "\n");
    }
    EXPECT_EQ(outcome.out, "");
  }
}

TEST(CommandLine, AGivenCountIsReadStrictly) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> records;  // nothing when refused; all as UINT64_MAX
  } cases[] = {
      {"0", 0},
      {"0003", 3},
      {"2,000", 2000},
      {"12,345,678", 12345678},
      {"9007199254740992", 9007199254740992u},
      {"all", UINT64_MAX},
      {"9007199254740993", std::nullopt},
      {"", std::nullopt},
      {"2.5", std::nullopt},
      {"1e3", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {"x", std::nullopt},
      {"ALL", std::nullopt},
      {"3 ", std::nullopt},
      {",000", std::nullopt},
      {"1,00", std::nullopt},
      {"1,0000", std::nullopt},
      {"1000,000", std::nullopt},
      {"1,000,", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<GivenCount> count = read_given_count(c.text);
    ASSERT_EQ(count.has_value(), c.records.has_value()) << '"' << c.text << '"';
    if (!count) continue;
    EXPECT_EQ(count->all ? UINT64_MAX : count->records, *c.records) << c.text;
  }
}

// The built programs, run in an empty directory: the command line ends them before the
// console or any file is touched.
struct ProcessResult {
  int status;
  std::string out;
  std::string err;
};

ProcessResult run_program_in(const std::filesystem::path& directory, const std::string& program,
                             const std::string& arguments, const std::string& stdout_target) {
  std::string command = "cd '" + directory.string() + "' && '" + program + "' " + arguments +
                        " </dev/null >" + stdout_target + " 2>'" + (directory / "..err").string() +
                        "'";
  int raw = std::system(command.c_str());
  ProcessResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, "", ""};
  if (stdout_target.find("..out") != std::string::npos) {
    result.out = file_bytes((directory / "..out").string());
    std::filesystem::remove(directory / "..out");
  }
  result.err = file_bytes((directory / "..err").string());
  std::filesystem::remove(directory / "..err");
  return result;
}

class CommandLineProcess : public testing::Test {
 protected:
  bool directory_is_empty() const { return std::filesystem::is_empty(directory); }

  TempDir temp;
  std::filesystem::path directory = temp.path;
};

TEST_F(CommandLineProcess, EveryProgramAnswersHelpVersionAndUnknownArguments) {
  std::string out = "'" + (directory / "..out").string() + "'";
  for (const ConverterDescription* program : listed_converters()) {
    std::string name = program->name;
    std::string path = std::string(CONVERTERS_DIR) + "/" + name;
    ProcessResult help = run_program_in(directory, path, "--help", out);
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_EQ(help.out.rfind("Usage: " + name + " [OPTION]...\n", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "") << name;
    // Every line fits the 80 columns of a terminal.
    for (std::size_t start = 0, end; (end = help.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_LE(end - start, 80u) << name << ": " << help.out.substr(start, end - start);
    }

    ProcessResult version = run_program_in(directory, path, "--version", out);
    EXPECT_EQ(version.status, 0) << name;
    EXPECT_EQ(version.out, name + " " + CONVERT_VERSION + "\n");

    ProcessResult unknown = run_program_in(directory, path, "-x", out);
    EXPECT_EQ(unknown.status, 2) << name;
    EXPECT_EQ(unknown.out, "") << name;
    EXPECT_EQ(unknown.err, name + ": unknown argument '-x' (try --help)\n");

    // A lone "--" runs the dialog, whose input (/dev/null) ends at the first prompt.
    ProcessResult dialog = run_program_in(directory, path, "--", out);
    EXPECT_EQ(dialog.status, 130) << name;
    EXPECT_NE(dialog.out.find("ENTER"), std::string::npos) << dialog.out;
    EXPECT_EQ(dialog.err, name + ": the input ended at a prompt; nothing was converted\n");

    EXPECT_TRUE(directory_is_empty()) << name << " created a file";
  }
}

// A full disk or a reader that went away: one line on standard error and status 1,
// never a silent success or death by SIGPIPE.
TEST_F(CommandLineProcess, HelpOrVersionThatCannotBeWrittenIsReportedAndFails) {
  struct Case {
    const char* option;
    ProcessOutput output;
    const char* reason;
  } cases[] = {
      {"--help", ProcessOutput::FULL_DEVICE, "No space left on device"},
      {"--version", ProcessOutput::FULL_DEVICE, "No space left on device"},
      {"--help", ProcessOutput::UNREAD_PIPE, "Broken pipe"},
      {"--version", ProcessOutput::UNREAD_PIPE, "Broken pipe"},
  };
  for (const Case& c : cases) {
    ProcessRun run = run_process({PERSON_CONVERT_PATH, c.option}, "", c.output);
    EXPECT_EQ(run.status, 1) << c.option << " " << c.reason;
    EXPECT_EQ(run.err,
              std::string("person_convert: cannot write to standard output (") + c.reason + ")\n");
  }
  EXPECT_TRUE(directory_is_empty());
}

}  // namespace
