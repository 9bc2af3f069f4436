// Runs that a script drives, through the built programs of every listed converter: the
// answers as options, --count all and the strict count, the files in other directories,
// --replace after each kind of end, --verify finding each kind of fault, and the lines
// that tell what a typed count reads as.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "converters/converter_list.h"
#include "support/in_child.h"
#include "support/process_run.h"
#include "support/reachable_copy.h"
#include "support/temp_dir.h"

namespace {

// One listed converter as the tests run it.
struct Converter {
  const ConverterDescription& description;
  std::string path;
  std::string name;
  std::string old_file;  // as make_sample_files names it: PERSFILE
  std::string extension;
  std::size_t old_length;
  std::size_t new_length;
};

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

std::vector<Converter> converters() {
  std::vector<Converter> all;
  for (const ConverterDescription* program : listed_converters()) {
    all.push_back({*program, std::string(CONVERTERS_DIR) + "/" + program->name, program->name,
                   upper(program->old_file), std::string(program->extension),
                   static_cast<std::size_t>(program->old_record.length),
                   static_cast<std::size_t>(program->new_record.length)});
  }
  return all;
}

// The old files of every converter, `records` sample records each, in `directory`.
void write_samples(const std::string& directory, int records) {
  ProcessRun made = run_process({MAKE_SAMPLE_FILES_PATH, "--records", std::to_string(records),
                                 "--directory", directory, "--force"},
                                "");
  ASSERT_EQ(made.status, 0) << made.err;
}

ProcessRun run(const Converter& program, std::vector<std::string> arguments,
               const std::string& input = "") {
  arguments.insert(arguments.begin(), program.path);
  return run_process(arguments, input);
}

// The seconds of the summary, which differ from run to run.
std::string without_seconds(const std::string& lines) {
  return std::regex_replace(lines, std::regex(R"( in [0-9]+\.[0-9]{2} s)"), " in T s");
}

// What a run leaves that a test compares: its status, the final screen, its lines and
// the target.
std::string outcome(const ProcessRun& ran, const std::string& target) {
  return std::to_string(ran.status) + "\n" + ran.out + without_seconds(ran.err) + "\n" +
         (file_exists(target) ? file_bytes(target) : "(no target)");
}

// A question answered by an option is a question answered by typing: the same screen,
// lines and target, and with both answered nothing of standard input is read.
TEST(ScriptedRuns, AnswersGivenAsOptionsAreTheAnswersTyped) {
  struct Case {
    std::vector<std::string> options;
    std::string input;  // what is left to type
    std::string typed;  // both answers typed
    std::string target_name;
    int records = 5;  // of the old file; none: no old file, an error end whose screen stays
  } cases[] = {
      {{"--name", "NEWDATA", "--count", "3"}, "left alone\n", "NEWDATA\n3\n", "NEWDATA"},
      {{"--name=longername"}, "2\n", "longername\n2\n", "LONGERNA"},
      {{"--count=4"}, "new\n", "new\n4\n", "NEW"},
      // A name in UTF-8 is typed as its characters of code page 437.
      {{"--name", "N\xC3\x89", "--count", "1"}, "", "N\xC3\x89\n1\n", "N\xC3\x89"},
      // Beta has the code of sharp s, and reaches the file system as typed.
      {{"--name",
        "\xCE\xB2"
        "ETA",
        "--count", "1"},
       "",
       "\xCE\xB2"
       "ETA\n1\n",
       "\xCE\xB2"
       "ETA"},
      // Beta (typed with the code of sharp s), the glyph of a control code, the house.
      {{"--name", "\xCE\xB2\xE2\x98\xBA\xE2\x8C\x82", "--count", "1"},
       "",
       "\xCE\xB2\xE2\x98\xBA\xE2\x8C\x82\n1\n",
       "\xCE\xB2\xE2\x98\xBA\xE2\x8C\x82"},
      {{"--name", "ZERO", "--count", "0"}, "", "ZERO\n0\n", "ZERO"},
      // Error 53 leaves the screen with both answers on it.
      {{"--name", "MISSING", "--count", "3"}, "", "MISSING\n3\n", "MISSING", 0},
      {{"--name", "PAST", "--count", "9", "--past-end"}, "", "PAST\n9\n", "PAST", 5},
  };
  for (const Converter& program : converters()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(program.name + " " + c.options[0]);
      std::string target = c.target_name + program.extension;
      std::string given, typed;
      {
        TempDir dir;
        if (c.records > 0) write_samples(dir.path, c.records);
        given = outcome(run(program, c.options, c.input), target);
        // Given both answers again, --verify finds the file that the run made.
        if (c.options.size() == 4 && file_exists(target)) {
          std::vector<std::string> verify = c.options;
          verify.push_back("--verify");
          ProcessRun verified = run(program, verify);
          EXPECT_EQ(verified.status, 0) << verified.err;
        }
      }
      {
        TempDir dir;
        if (c.records > 0) write_samples(dir.path, c.records);
        typed = outcome(run(program, {}, c.typed), target);
      }
      EXPECT_EQ(given, typed);
      if (c.records == 0) {
        EXPECT_NE(given.find("ENTER"), std::string::npos) << given;
      }
    }
  }
}

TEST(ScriptedRuns, CountAllConvertsEveryRecordTheOldFileHolds) {
  for (const Converter& program : converters()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    const std::string target = "ALL" + program.extension;
    // An empty old file converts nothing and creates nothing.
    write_file_bytes(program.old_file, "");
    ProcessRun empty = run(program, {"--batch", "--name", "ALL", "--count", "all"});
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.err, program.name + ": nothing was converted\n");
    EXPECT_FALSE(file_exists(target));

    // A partial last record is converted too, and told.
    write_samples(dir.path, 5);
    std::string old_bytes = file_bytes(program.old_file);
    write_file_bytes(program.old_file, old_bytes + "PART");
    ProcessRun partial = run(program, {"--batch", "--name", "ALL", "--count", "all"});
    EXPECT_EQ(partial.status, 0);
    EXPECT_EQ(file_bytes(target).size(), 6 * program.new_length);
    EXPECT_EQ(without_seconds(partial.err),
              program.name + ": 6 records converted into " + target + " (" +
                  std::to_string(6 * program.new_length) + " bytes) in T s\n" + program.name +
                  ": record 6 was past the end of " + program.old_file +
                  " (5 records and 4 bytes)" +
                  " and was converted from zero bytes after its first 4 bytes\n");

    // An old file without a length cannot say how many records it holds.
    std::remove(program.old_file.c_str());
    ASSERT_EQ(mkfifo(program.old_file.c_str(), 0644), 0);
    ProcessRun fifo = run(program, {"--batch", "--name", "FIFO", "--count", "all"});
    EXPECT_EQ(fifo.status, 1);
    EXPECT_EQ(fifo.err, program.name + ": --count all: cannot count the records of " +
                            program.old_file + " (it has no length: not a regular file)\n");
    EXPECT_FALSE(file_exists("FIFO" + program.extension));
  }
}

// A count given as an option is read strictly, before anything is opened; one past the
// end of the old file converts only when asked to.
TEST(ScriptedRuns, ACountIsReadStrictlyAndNotPastTheEndUnlessAsked) {
  for (const Converter& program : converters()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    write_samples(dir.path, 5);
    for (const char* count : {"2.5", "1e3", "-5", "x", "", "12,34", "1,0000", " 3", "ALL"}) {
      ProcessRun refused = run(program, {"--name", "X", "--count", count});
      EXPECT_EQ(refused.status, 2) << count;
      EXPECT_EQ(refused.err, program.name + ": option '--count': '" + count +
                                 "' is not a count of records (decimal digits, ',' between "
                                 "groups of three, or 'all')\n");
    }
    ProcessRun past = run(program, {"--batch", "--name", "X", "--count", "1,000"});
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err, program.name + ": the count 1,000 is past the end of " + program.old_file +
                            ", which holds 5 records (--past-end converts the records past "
                            "it from zero bytes)\n");
    EXPECT_FALSE(file_exists("X" + program.extension));

    ProcessRun asked = run(program, {"--batch", "--name", "X", "--count", "7", "--past-end"});
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(file_bytes("X" + program.extension).size(), 7 * program.new_length);
    EXPECT_NE(asked.err.find("records 6 to 7 were past the end of " + program.old_file),
              std::string::npos)
        << asked.err;
  }
}

// The names in `directory` that a replacement leaves behind.
std::vector<std::string> temporaries(const std::string& directory = ".") {
  std::vector<std::string> left;
  for (const std::string& name : directory_entries(directory)) {
    if (name.find(".replace-") != std::string::npos) left.push_back(name);
  }
  return left;
}

// -C runs in another folder, --target-dir writes there: an archive folder that cannot be
// written converts into a second tree, names with blanks and all.
TEST(ScriptedRuns, FilesInOtherDirectories) {
  for (const Converter& program : converters()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    ASSERT_EQ(mkdir("old folder", 0755), 0);
    ASSERT_EQ(mkdir("new folder", 0777), 0);
    ASSERT_EQ(chmod("new folder", 0777), 0);
    write_samples(dir.path + "/old folder", 3);
    const std::string old_bytes = file_bytes("old folder/" + program.old_file);
    ASSERT_EQ(chmod("old folder", 0555), 0);
    const std::string copy = copy_any_user_can_run(program.path);
    ASSERT_NE(copy, "");
    std::string result = result_in_child(
        [] { return geteuid() != 0 || drop_to_nobody(); },
        [&] {
          ProcessRun beside = run_process(
              {copy, "--batch", "-C", "old folder", "--name", "X", "--count", "all"}, "");
          ProcessRun moved =
              run_process({copy, "--batch", "--directory=old folder", "--target-dir",
                           dir.path + "/new folder", "--name", "a b", "--count", "all"},
                          "");
          return std::to_string(beside.status) + " " + std::to_string(moved.status) + " " +
                 beside.err + moved.err;
        });
    chmod("old folder", 0755);
    if (result == "skipped") GTEST_SKIP() << "no user held to the modes";
    // Beside the old file, the new one could not be written: refused before anything is.
    EXPECT_EQ(result.substr(0, result.find('\n') + 1),
              "1 0 " + program.name +
                  ": cannot write into the directory old folder (Permission denied)\n");
    const std::string target = "new folder/A B" + program.extension;
    EXPECT_EQ(file_bytes(target).size(), 3 * program.new_length) << result;
    EXPECT_EQ(temporaries("old folder"), std::vector<std::string>{});
    EXPECT_FALSE(file_exists("old folder/X" + program.extension));
    EXPECT_EQ(file_bytes("old folder/" + program.old_file), old_bytes);

    ProcessRun missing = run(program, {"--batch", "-C", "old folder", "--target-dir", "no such",
                                       "--name", "X", "--count", "1"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, program.name +
                               ": cannot write into the directory no such (No such file or "
                               "directory)\n");
    // A report that cannot be written is known before anything is converted.
    ProcessRun no_report =
        run(program, {"--batch", "--name", "R", "--count", "1", "--report", "no such/r.json"});
    EXPECT_EQ(no_report.status, 1);
    EXPECT_EQ(no_report.err, program.name +
                                 ": cannot write the report no such/r.json (No such file or "
                                 "directory)\n");
    EXPECT_FALSE(file_exists("R" + program.extension));
    ProcessRun no_start = run(program, {"-C", "nowhere", "--name", "X", "--count", "1"});
    EXPECT_EQ(no_start.status, 1);
    EXPECT_EQ(no_start.err, program.name +
                                ": cannot change to the directory nowhere (No such file or "
                                "directory)\n");
  }
}

pid_t start(const Converter& program, const std::vector<std::string>& arguments) {
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    freopen("/dev/null", "r", stdin);
    freopen("/dev/null", "w", stdout);
    freopen("background-lines.txt", "w", stderr);
    std::vector<char*> argv{const_cast<char*>(program.path.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return child;
}

// Waits until a temporary of a replacement holds bytes: the run is in its record loop.
bool temporary_written_within(std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    for (const std::string& name : temporaries()) {
      struct stat facts {};
      if (stat(name.c_str(), &facts) == 0 && facts.st_size > 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// --replace: the target holds exactly the records of a run that ended normally, and is
// as it was after any other end, with no temporary left.
TEST(ScriptedRuns, ReplaceKeepsExactlyTheRecordsOfARunThatEndedNormally) {
  for (const Converter& program : converters()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    write_samples(dir.path, 5);
    const std::string target = "NEW" + program.extension;
    ASSERT_EQ(run(program, {"--batch", "--name", "NEW", "--count", "5"}).status, 0);
    const std::string five = file_bytes(target);
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);

    ProcessRun shorter = run(program, {"--batch", "--replace", "--name", "NEW", "--count", "2"});
    EXPECT_EQ(shorter.status, 0) << shorter.err;
    EXPECT_EQ(file_bytes(target), five.substr(0, 2 * program.new_length));
    struct stat facts {};
    ASSERT_EQ(stat(target.c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0640u);
    const std::string two = file_bytes(target);

    // A file-size limit inside the third record.
    std::string limited = result_in_child(
        [&] {
          rlimit limit{2 * program.new_length + 10, 2 * program.new_length + 10};
          return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] {
          ProcessRun ran =
              run(program, {"--batch", "--replace", "--past-end", "--name", "NEW", "--count", "9"});
          return std::to_string(ran.status) + " " + ran.err;
        });
    EXPECT_EQ(limited.substr(0, 2), "1 ") << limited;
    EXPECT_NE(limited.find("error 61 (disk full) at"), std::string::npos) << limited;
    EXPECT_EQ(file_bytes(target), two);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});

    // A new target that such a run made is not left behind either.
    std::string fresh = result_in_child(
        [&] {
          rlimit limit{program.new_length + 10, program.new_length + 10};
          return setrlimit(RLIMIT_FSIZE, &limit) == 0;
        },
        [&] {
          return std::to_string(
              run(program, {"--batch", "--replace", "--name", "FRESH", "--count", "3"}).status);
        });
    EXPECT_EQ(fresh, "1");
    EXPECT_FALSE(file_exists("FRESH" + program.extension));

    // A break in the record loop, and a second run while the first one runs.
    pid_t first = start(
        program, {"--batch", "--replace", "--past-end", "--name", "NEW", "--count", "16000000"});
    ASSERT_TRUE(temporary_written_within(std::chrono::seconds(30)));
    ProcessRun second = run(program, {"--batch", "--replace", "--name", "NEW", "--count", "1"});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("error 75 (access denied) at 160: cannot open " + target +
                              ": another run is writing it"),
              std::string::npos)
        << second.err;
    kill(first, SIGINT);
    EXPECT_EQ(wait_for_exit(first), 130);
    EXPECT_NE(file_bytes("background-lines.txt")
                  .find("; nothing was kept: " + target + " is as it was\n"),
              std::string::npos)
        << file_bytes("background-lines.txt");
    EXPECT_EQ(file_bytes(target), two);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
  }
}

// --verify finds a record changed by hand, a new file cut short, a run that stopped early
// and the records an earlier, longer run left after a shorter one.
TEST(ScriptedRuns, VerifyFindsEachKindOfFault) {
  for (const Converter& program : converters()) {
    SCOPED_TRACE(program.name);
    TempDir dir;
    write_samples(dir.path, 5);
    const std::string target = "NEW" + program.extension;
    const std::string prefix = program.name + ": ";
    auto verify = [&](const std::string& count, bool allow_longer = false) {
      std::vector<std::string> arguments{"--verify", "--name", "NEW", "--count", count};
      if (allow_longer) arguments.push_back("--allow-longer");
      return run(program, arguments);
    };
    ASSERT_EQ(run(program, {"--batch", "--name", "NEW", "--count", "5"}).status, 0);
    const std::string converted = file_bytes(target);
    ProcessRun agrees = verify("all");
    EXPECT_EQ(agrees.status, 0);
    EXPECT_EQ(agrees.err, prefix + "records 1 to 5 of " + target + " are the conversion of " +
                              program.old_file + "; it holds no records past them\n");
    EXPECT_EQ(agrees.out, "");
    EXPECT_EQ(file_bytes(target), converted);

    // The first text field of the new layout, changed by hand in record 2.
    const FieldPlace* text = nullptr;
    for (const FieldPlace& field : program.description.new_record.fields) {
      if (text == nullptr && field.kind == FieldKind::TEXT && field.width >= 4) text = &field;
    }
    ASSERT_NE(text, nullptr);
    std::string changed = converted;
    changed.replace(program.new_length + static_cast<std::size_t>(text->offset), 4, "ZZZZ");
    write_file_bytes(target, changed);
    ProcessRun by_hand = verify("5");
    EXPECT_EQ(by_hand.status, 1);
    EXPECT_NE(by_hand.err.find(prefix + "record 2: " + std::string(text->name) + " is \"ZZZZ"),
              std::string::npos)
        << by_hand.err;
    EXPECT_NE(by_hand.err.find(prefix + "1 of records 1 to 5 of " + target +
                               " is not the "
                               "conversion of " +
                               program.old_file +
                               " (the first: record 2); it holds no records past them\n"),
              std::string::npos)
        << by_hand.err;

    // A trailing blank of the same field made a zero byte: show_records shows both texts
    // alike, so they are told byte for byte.
    std::size_t record = 0;
    const auto width = static_cast<std::size_t>(text->width);
    auto field_at = [&](std::size_t r) {
      return converted.substr(r * program.new_length + static_cast<std::size_t>(text->offset),
                              width);
    };
    while (record < 5 && field_at(record).back() != ' ') ++record;
    ASSERT_LT(record, 5u) << "no sample text leaves a blank at the end of its field";
    std::string zeroed = converted;
    zeroed[record * program.new_length + static_cast<std::size_t>(text->offset) + width - 1] = '\0';
    write_file_bytes(target, zeroed);
    ProcessRun alike = verify("5");
    EXPECT_EQ(alike.status, 1);
    const std::string blanks_kept = field_at(record);
    EXPECT_NE(alike.err.find(prefix + "record " + std::to_string(record + 1) + ": " +
                             std::string(text->name) + " is \"" + blanks_kept.substr(0, width - 1) +
                             "\\x00\" in " + target + ", \"" + blanks_kept + "\" converted\n"),
              std::string::npos)
        << alike.err;

    // Cut short inside record 5, and stopped after record 3.
    write_file_bytes(target, converted.substr(0, 4 * program.new_length + 7));
    ProcessRun cut = verify("5");
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find(prefix + "record 5: " + target + " holds 7 of its " +
                           std::to_string(program.new_length) + " bytes\n"),
              std::string::npos)
        << cut.err;
    write_file_bytes(target, converted.substr(0, 3 * program.new_length));
    ProcessRun early = verify("5");
    EXPECT_EQ(early.status, 1);
    EXPECT_NE(early.err.find(prefix + "record 4 is missing from " + target + "\n" + prefix +
                             "record 5 is missing from " + target + "\n"),
              std::string::npos)
        << early.err;

    // A shorter run after a longer one leaves the longer one's records behind it.
    write_file_bytes(target, converted);
    ASSERT_EQ(run(program, {"--batch", "--name", "NEW", "--count", "2"}).status, 0);
    ProcessRun stale = verify("2");
    EXPECT_EQ(stale.status, 1);
    EXPECT_EQ(stale.err, prefix + "records 1 to 2 of " + target + " are the conversion of " +
                             program.old_file + "; it holds 3 records past them\n");
    EXPECT_EQ(verify("2", true).status, 0);
  }
}

// A typed count keeps the reading it always had, and standard error tells when that is
// not what its digits say.
TEST(ScriptedRuns, ATypedCountThatReadsAsSomethingElseIsTold) {
  struct Case {
    const char* typed;
    std::vector<std::string> lines;  // after the program's name, the seconds masked
  } cases[] = {
      {"2,000",
       {"2 records converted into C.PER (300 bytes) in T s",
        "the count \"2,000\" reads as 2: the reading stopped at \",\"; records 1 to 2 were "
        "converted"}},
      {"2.5",
       {"2 records converted into C.PER (300 bytes) in T s",
        "the count \"2.5\" reads as 2.5: records 1 to 2 were converted"}},
      {"1e3",
       {"1,000 records converted into C.PER (150,000 bytes) in T s",
        "the count \"1e3\" reads as 1000: records 1 to 1,000 were converted",
        "records 6 to 1,000 were past the end of PERSFILE (5 records) and were converted from "
        "zero bytes"}},
      {"3 ", {"3 records converted into C.PER (450 bytes) in T s"}},
      {"0003", {"3 records converted into C.PER (450 bytes) in T s"}},
      {"1x",
       {"1 record converted into C.PER (150 bytes) in T s",
        "the count \"1x\" reads as 1: the reading stopped at \"x\"; record 1 was converted"}},
      {"-1", {"the count \"-1\" reads as -1: nothing was converted"}},
  };
  TempDir dir;
  write_samples(dir.path, 5);
  for (const Case& c : cases) {
    ProcessRun ran = run_process({PERSON_CONVERT_PATH}, std::string("C\n") + c.typed + "\n");
    std::string expected;
    for (const std::string& line : c.lines) expected += "person_convert: " + line + "\n";
    EXPECT_EQ(ran.status, 0) << c.typed;
    EXPECT_EQ(without_seconds(ran.err), expected) << c.typed;
  }
}

}  // namespace
