// The pages and the README's layout tables made from the shared text, the converters'
// parts and their descriptions: the README holds what the parts make, a text that does
// not fit its description is refused with the place named, and the lines of standard
// error that the pages show are what the programs write: each example of a part in the
// situation the part gives with it, the shared text's in the situations they tell of.
#include "tools/make_pages/manual_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "frame/conversion_run.h"
#include "frame/run_options.h"
#include "marriage/marriage_description.h"
#include "person/person_description.h"
#include "program_run_fixture.h"
#include "run/break_key.h"
#include "screen/title_screen.h"
#include "show/sql_form.h"
#include "support/process_run.h"
#include "support/temp_dir.h"
#include "tools/make_sample_files/old_single_encode.h"
#include "values/plain_text.h"

namespace {

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string part_of(const ConverterDescription& program) {
  return file_text(std::filesystem::path(SOURCE_DIR) / "docs" /
                   (std::string(program.name) + std::string(PART_SUFFIX)));
}

// The bytes of a field that holds `given.value`.
std::string field_bytes(const ExampleField& given) {
  const FieldPlace& field = given.field;
  auto little_endian = [](long long value, int width) {
    std::string bytes;
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
  };
  switch (field.kind) {
    case FieldKind::OLD_SINGLE: {
      std::optional<OldSingleBytes> single = encode_old_single(std::stof(given.value));
      EXPECT_TRUE(single.has_value()) << given.value << " has no old single";
      std::string bytes = zeros(field.width);
      for (std::size_t i = 0; single && i < single->size(); ++i) {
        bytes[i] = static_cast<char>((*single)[i]);
      }
      return bytes;
    }
    case FieldKind::INT16:
    case FieldKind::INT32:
      return little_endian(std::stoll(given.value), field.width);
    case FieldKind::DATE_TEXT:
    case FieldKind::TEXT:
    case FieldKind::NOT_READ:
      break;
  }
  return given.value + spaces(field.width - static_cast<int>(given.value.size()));
}

// `records` of `length` bytes with the fields of `run` that belong to the file laid over
// them.
std::string example_file(const std::vector<ExampleField>& run, bool new_file, int length,
                         std::string records) {
  for (const ExampleField& given : run) {
    if (given.in_new_file != new_file) continue;
    records =
        patched(records, (given.record - 1) * length + given.field.offset, field_bytes(given));
  }
  return records;
}

// The options of a check of the run before, for as long as this lives.
struct CheckOptions {
  CheckOptions() {
    the_run_options = RunOptions{};
    the_run_options.name = "NEWDATA";
    the_run_options.count_text = std::to_string(EXAMPLE_RECORDS);
    the_run_options.count.records = EXAMPLE_RECORDS;
    the_run_options.verify = true;
  }
  ~CheckOptions() {
    the_run_options = RunOptions{};
    the_check_findings.reset();
  }
  CheckOptions(const CheckOptions&) = delete;
  CheckOptions& operator=(const CheckOptions&) = delete;
};

// The lines that the example's situation makes `program` write to standard error: its old
// file converted into NEWDATA and, for "verify_example", the new file changed and the run
// checked. Empty for an example that no run here makes.
std::vector<std::string> example_lines_written(const ConverterDescription& program,
                                               const std::string& example,
                                               const std::vector<ExampleField>& run) {
  TempDir dir;
  const int old_length = program.old_record.length;
  write_file_bytes(std::string(program.old_file),
                   example_file(run, false, old_length, zeros(EXAMPLE_RECORDS * old_length)));
  ScriptedConsole converting;
  converting.keys = typed_lines({"NEWDATA", std::to_string(EXAMPLE_RECORDS)});
  run_scripted(
      converting, [&program] { run_conversion(program); }, program.name);
  if (example == "overflow_example") return converting.explained;
  if (example != "verify_example") return {};
  std::string target = "NEWDATA" + std::string(program.extension);
  write_file_bytes(target, example_file(run, true, program.new_record.length, file_bytes(target)));
  CheckOptions options;
  ScriptedConsole checking;
  run_scripted(
      checking, [&program] { run_conversion(program); }, program.name);
  return checking.explained;
}

std::vector<std::string> lines_of(std::string text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every example line of every listed converter's page is what the program writes in the
// situation its part gives, byte for byte: the section's lines are the first lines the
// run wrote. (A page whose part has no overflow example shows none.)
TEST(ManualPages, ExampleLinesAreWhatTheProgramsWrite) {
  for (const ConverterDescription* program : listed_converters()) {
    std::string part = part_of(*program);
    std::vector<std::string> examples = example_sections(part);
    EXPECT_NE(std::find(examples.begin(), examples.end(), "verify_example"), examples.end())
        << program->name;
    for (const std::string& example : examples) {
      SCOPED_TRACE(std::string(program->name) + " part " + example);
      std::vector<std::string> shown =
          lines_of(converter_page(*program, "@part " + example + "@\n", part));
      std::vector<std::string> written =
          example_lines_written(*program, example, example_run(*program, part, example));
      ASSERT_FALSE(written.empty()) << "no run here makes the lines of " << example;
      written.resize(std::min(written.size(), shown.size()));
      EXPECT_EQ(shown, written) << "the page shows the first lines, the program wrote the second";
    }
  }
}

// `page` as the words a reader sees, roughly: its lines joined by blanks, \- a minus, \e a
// backslash and \& nothing.
std::string read_as_text(std::string page) {
  std::string out;
  for (std::size_t i = 0; i < page.size(); ++i) {
    if (page.compare(i, 2, "\\-") == 0 || page.compare(i, 2, "\\e") == 0) {
      out += page[i + 1] == '-' ? '-' : '\\';
      ++i;
    } else if (page.compare(i, 2, "\\&") == 0) {
      ++i;
    } else {
      out += page[i] == '\n' ? ' ' : page[i];
    }
  }
  return out;
}

// The lines of the first block of `page` between .nf and .fi whose first line starts with
// `start`, each cut before a "..." that stands for the rest.
std::vector<std::string> example_block(const std::string& page, const std::string& start) {
  std::size_t at = page.find("\n.nf\n" + start);
  if (at == std::string::npos) return {};
  at += 5;
  std::vector<std::string> lines;
  for (std::string line : lines_of(page.substr(at, page.find("\n.fi\n", at) - at))) {
    line = read_as_text(line);
    lines.push_back(line.substr(0, line.find("...")));
  }
  return lines;
}

// show_records' page shows what show_records writes: its lines on standard error in the
// situations they name, and the start of a person record as each format writes it.
TEST(ManualPages, ShowRecordsExamplesAreWhatItWrites) {
  std::string page = show_records_page(
      file_text(std::filesystem::path(SOURCE_DIR) / "docs" / std::string(SHOW_RECORDS_PAGE)));
  std::string text = read_as_text(page);
  TempDir dir;
  ProcessRun made = run_process({MAKE_SAMPLE_FILES_PATH, "--records", "2", "--directory", "."}, "");
  ASSERT_EQ(made.status, 0) << made.err;
  std::string person = person_description().name;
  ProcessRun converted = run_process(
      {std::string(CONVERTERS_DIR) + "/" + person, "--batch", "--name", "NEWDATA", "--count", "2"},
      "");
  ASSERT_EQ(converted.status, 0) << converted.err;
  int marriage_length = marriage_description().new_record.length;
  write_file_bytes("NEWDATA.MAR", std::string(2 * marriage_length + 4, '\0'));
  write_file_bytes("data.bin", "");
  auto show = [](std::vector<std::string> arguments, ProcessOutput output) {
    arguments.insert(arguments.begin(), SHOW_RECORDS_PATH);
    return run_process(arguments, "", output);
  };
  struct Case {
    std::vector<std::string> arguments;
    ProcessOutput output;
  } cases[] = {
      {{"NEWDATA.MAR"}, ProcessOutput::CAPTURED},
      {{"MISSING/NEWDATA.PER"}, ProcessOutput::CAPTURED},
      {{"data.bin"}, ProcessOutput::CAPTURED},
      {{"NEWDATA.PER"}, ProcessOutput::FULL_DEVICE},
  };
  for (const Case& c : cases) {
    std::string err = show(c.arguments, c.output).err;
    SCOPED_TRACE(c.arguments[0]);
    ASSERT_FALSE(err.empty());
    err.pop_back();
    // The page names the missing file without its folder.
    if (c.arguments[0].starts_with("MISSING/")) err.erase(err.find("MISSING/"), 8);
    EXPECT_TRUE(text.find(err) != std::string::npos) << "show_records.1 lacks the line\n" << err;
  }
  // The rows of one INSERT, which the page gives in words.
  EXPECT_NE(text.find("statements of " + std::to_string(ROWS_PER_INSERT) + " rows each"),
            std::string::npos);
  struct Format {
    const char* name;
    const char* first_line;  // of its example
  } formats[] = {{"blocks", "record 1"}, {"csv", "record,"}, {"jsonl", "{"}};
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    std::vector<std::string> shown = example_block(page, format.first_line);
    std::vector<std::string> written = lines_of(
        show({"--format", format.name, "--count", "1", "NEWDATA.PER"}, ProcessOutput::CAPTURED)
            .out);
    ASSERT_FALSE(shown.empty());
    ASSERT_GE(written.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(written[i].substr(0, shown[i].size()), shown[i]);
    }
  }
}

// The width of the field `name` of either layout of `program`, or 0 when neither has it.
int width_of(const ConverterDescription& program, std::string_view name) {
  for (const RecordLayout* layout : {&program.old_record, &program.new_record}) {
    for (const FieldPlace& field : layout->fields) {
      if (field.name == name) return field.width;
    }
  }
  return 0;
}

// A field's name, or the start of one before its "_" ("n01" of n01_text_length).
bool names_a_field(const ConverterDescription& program, const std::string& name) {
  for (const RecordLayout* layout : {&program.old_record, &program.new_record}) {
    for (const FieldPlace& field : layout->fields) {
      if (field.name == name || field.name.starts_with(name + "_")) return true;
    }
  }
  return false;
}

// A run of `program` in the current directory with `typed` as its answers, broken off
// when the counter shows `break_at` (when given): the lines it wrote to standard error.
// An ending signal pressed as the break key is: its status and its name.
struct Ending {
  int exit_status = EXIT_STATUS_INTERRUPTED;
  const char* signal_name = nullptr;
};

std::vector<std::string> lines_of_run(const ConverterDescription& program,
                                      std::initializer_list<std::string_view> typed,
                                      int break_at = 0, Ending ending = {}) {
  OneCallARecord each_turn_seen;
  ScriptedConsole plain;
  WatchingConsole watching;
  ScriptedConsole& console = break_at == 0 ? plain : watching;
  if (break_at != 0) {
    std::string shown = " " + std::to_string(break_at) + " ";
    watching.on_change = [&program, shown, ending](const TextScreen& screen) {
      if (cells(screen, program.steps.record_label.row, program.steps.record_column,
                static_cast<int>(shown.size())) == shown) {
        request_break(ending.exit_status, ending.signal_name);
      }
    };
  }
  console.keys = typed_lines(typed);
  run_scripted(
      console, [&program] { run_conversion(program); }, program.name);
  return console.explained;
}

// The lines of a run ended by SIGALRM at its first question.
std::vector<std::string> lines_of_alarm_at_a_prompt(const ConverterDescription& program) {
  ScriptedConsole console;
  console.before_key_wait = [](std::size_t) {
    request_break(EXIT_STATUS_SIGNAL_BASE + SIGALRM, "SIGALRM");
  };
  run_scripted(
      console, [&program] { run_conversion(program); }, program.name);
  return console.explained;
}

// The same with --verify, after the run before.
std::vector<std::string> lines_of_check(const ConverterDescription& program) {
  CheckOptions options;
  ScriptedConsole console;
  run_scripted(
      console, [&program] { run_conversion(program); }, program.name);
  return console.explained;
}

// A lock on `name` (made empty) for as long as this lives: an flock lock as another
// program takes it, and with `as_a_run` the record lock beside it, as a run holds both.
struct HeldLock {
  int handle;
  HeldLock(const std::string& name, bool as_a_run)
      : handle(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_EQ(::flock(handle, LOCK_EX | LOCK_NB), 0);
    if (as_a_run) {
      struct flock whole {};
      whole.l_type = F_WRLCK;
      whole.l_whence = SEEK_SET;
      EXPECT_EQ(::fcntl(handle, F_OFD_SETLK, &whole), 0);
    }
  }
  ~HeldLock() { ::close(handle); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
};

// A limit on the size of the files this process writes, for as long as this lives.
struct FileSizeLimit {
  rlimit before{};
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before);
    rlimit limited = before;
    limited.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
};

// The lines that the shared text shows for every converter are what each listed
// converter writes in the situation they tell of (the seconds aside): each case's line
// is one of the page's lines.
TEST(ManualPages, SharedLinesAreWhatEachProgramWrites) {
  using Program = const ConverterDescription&;
  const std::string shared =
      file_text(std::filesystem::path(SOURCE_DIR) / "docs" / std::string(SHARED_PAGE));
  struct Case {
    const char* situation;
    int old_records;  // of the old file, in capitals, of zero bytes
    std::function<std::vector<std::string>(Program)> run;
    std::size_t line;  // the line written that the page shows
  } cases[] = {
      {"the name holds a missing directory", 5,
       [](Program p) {
         return lines_of_run(p, {"nodir/x", "3"});
       },
       0},
      {"the new file is the old one", 5,
       [](Program p) {
         std::filesystem::create_symlink(upper_case(p.old_file),
                                         "NEWDATA" + std::string(p.extension));
         return lines_of_run(p, {"NEWDATA", "3"});
       },
       0},
      {"another run writes the new file", 5,
       [](Program p) {
         HeldLock held("NEWDATA" + std::string(p.extension), true);
         return lines_of_run(p, {"NEWDATA", "3"});
       },
       0},
      {"another program holds a lock on the new file", 5,
       [](Program p) {
         HeldLock held("NEWDATA" + std::string(p.extension), false);
         return lines_of_run(p, {"NEWDATA", "3"});
       },
       0},
      {"a file-size limit inside record 4", 5,
       [](Program p) {
         FileSizeLimit limit(3 * p.new_record.length + 1);
         return lines_of_run(p, {"BIG", "5"});
       },
       0},
      {"a break", 0,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "6000"}, 5000);
       },
       0},
      {"SIGUSR1 in record 5000", 0,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "6000"}, 5000,
                             {EXIT_STATUS_SIGNAL_BASE + SIGUSR1, "SIGUSR1"});
       },
       0},
      {"SIGALRM at a prompt", 5, [](Program p) { return lines_of_alarm_at_a_prompt(p); }, 0},
      {"a break in record 2", 5,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "3"}, 2);
       },
       0},
      {"a break in record 1", 5,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "3"}, 1);
       },
       0},
      {"the input ends", 5, [](Program p) { return lines_of_run(p, {"NEWDATA"}); }, 0},
      {"a normal end", 250,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "250"});
       },
       0},
      {"a count of 0", 5,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "0"});
       },
       0},
      {"a count of 19 digits", 5,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "0000000000000000003"});
       },
       0},
      {"a count with a comma", 5,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "2,000"});
       },
       1},
      {"a count with a point", 5,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "2.5"});
       },
       1},
      {"records past the end", 2000,
       [](Program p) {
         return lines_of_run(p, {"NEWDATA", "2500"});
       },
       1},
      {"a check that agrees", EXAMPLE_RECORDS,
       [](Program p) {
         lines_of_run(p, {"NEWDATA", std::to_string(EXAMPLE_RECORDS)});
         return lines_of_check(p);
       },
       0},
      {"a check of a file a record short", EXAMPLE_RECORDS,
       [](Program p) {
         lines_of_run(p, {"NEWDATA", std::to_string(EXAMPLE_RECORDS - 1)});
         return lines_of_check(p);
       },
       0},
  };
  const std::regex seconds(R"( in [0-9]+\.[0-9]{2} s$)");
  for (const ConverterDescription* program : listed_converters()) {
    std::vector<std::string> page_lines;
    for (const std::string& line : lines_of(converter_page(*program, shared, part_of(*program)))) {
      page_lines.push_back(std::regex_replace(read_as_text(line), seconds, " in T s"));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program->name) + ": " + c.situation);
      TempDir dir;
      write_file_bytes(upper_case(program->old_file),
                       zeros(c.old_records * program->old_record.length));
      std::vector<std::string> written = c.run(*program);
      ASSERT_GT(written.size(), c.line);
      std::string line = std::regex_replace(written[c.line], seconds, " in T s");
      EXPECT_NE(std::find(page_lines.begin(), page_lines.end(), line), page_lines.end())
          << "the page lacks the line\n"
          << line;
    }
  }
}

// The label's row that a page shows while record 7 is converted is the row the run shows.
TEST(ManualPages, TheCounterOfAPageIsTheCounterOfTheRun) {
  for (const ConverterDescription* program : listed_converters()) {
    SCOPED_TRACE(program->name);
    TempDir dir;
    write_file_bytes(std::string(program->old_file), "");
    OneCallARecord each_turn_seen;
    WatchingConsole console;
    const ScreenPlace label = program->steps.record_label;
    // The row inside the frame.
    console.counter_place = {label.row, label.column, FRAME_RIGHT_COLUMN - label.column};
    console.keys = typed_lines({"NEWDATA", "7"});
    run_scripted(
        console, [program] { run_conversion(*program); }, program->name);
    std::string page_row = converter_page(*program, "@counter_shown@\n", "");
    page_row.pop_back();
    std::vector<std::string> rows;
    for (const std::string& row : console.counter_seen) {
      rows.push_back(row.substr(0, row.find_last_not_of(' ') + 1));
    }
    EXPECT_NE(std::find(rows.begin(), rows.end(), page_row), rows.end())
        << "the page shows \"" << page_row << "\"; the run showed \"" << joined(rows, "\", \"")
        << "\"";
  }
}

// What a part says of its fields in words is what the layouts say: every field it names
// is one of them, and the widths its notes give are theirs: "n03_text (25)" and
// "n08_text (first 35)" the width of that field, "length of o02_text (0\(en20)" the most
// that length can be, "first 15 bytes" and "all 20 bytes" the width of the note's own
// field, "o11_text, 4 blanks" what that field leaves of it, "15 blanks" the whole of it.
TEST(ManualPages, PartsNameTheFieldsAndWidthsOfTheLayouts) {
  const std::string field = "([on][0-9]{2}_[a-z0-9_]+)";
  const std::regex any_field(R"(\b[on][0-9]{2}(_[a-z0-9]+)*\b)");
  const std::regex width_given(field + R"( \((first )?([0-9]+)\))");
  const std::regex length_limit("length of " + field + R"( \(0\\\(en([0-9]+)\))");
  const std::regex own_bytes(R"((first|all) ([0-9]+) bytes)");
  const std::regex blanks_after("^(?:" + field + R"(, )?([0-9]+) blanks$)");
  for (const ConverterDescription* program : listed_converters()) {
    SCOPED_TRACE(program->name);
    std::string part = part_of(*program);
    for (std::sregex_iterator it(part.begin(), part.end(), any_field), end; it != end; ++it) {
      EXPECT_TRUE(names_a_field(*program, it->str())) << it->str() << " is no field";
    }
    int checked = 0;
    auto expect_width = [&checked](int width, const std::string& given) {
      EXPECT_EQ(width, std::stoi(given));
      ++checked;
    };
    for (const char* section : {"old fields", "new fields"}) {
      for (const std::string& line : lines_of(part_section(part, section))) {
        std::string name = line.substr(0, line.find('|'));
        std::string note = line.substr(line.find('|') + 1);
        SCOPED_TRACE(line);
        int own = width_of(*program, name);
        for (std::sregex_iterator it(note.begin(), note.end(), width_given), end; it != end; ++it) {
          expect_width(width_of(*program, (*it)[1].str()), (*it)[3]);
        }
        std::smatch m;
        if (std::regex_search(note, m, length_limit)) {
          expect_width(width_of(*program, m[1].str()), m[2]);
        }
        if (std::regex_search(note, m, own_bytes)) expect_width(own, m[2]);
        if (std::regex_match(note, m, blanks_after)) {
          expect_width(own - (m[1].matched ? width_of(*program, m[1].str()) : 0), m[2]);
        }
      }
    }
    EXPECT_GT(checked, 0) << "no width in the notes was read";
  }
}

// The README shows the layouts of the converters it names (a new one need not be among
// them): each as its part makes them.
TEST(ManualPages, TheReadmeHoldsTheLayoutTablesOfTheConvertersItShows) {
  std::string readme = file_text(std::filesystem::path(SOURCE_DIR) / "README.md");
  int shown = 0;
  for (const ConverterDescription* program : listed_converters()) {
    std::string heading = "**Old " + std::string(program->records) + " record**";
    if (readme.find(heading) == std::string::npos) continue;
    ++shown;
    std::string tables = readme_layout_tables(*program, part_of(*program));
    EXPECT_NE(readme.find(tables), std::string::npos)
        << "README.md lacks the layout tables of " << program->name << ", which are now:\n"
        << tables;
  }
  EXPECT_GE(shown, 1);
}

// A small part of person_convert with its notes in layout order, changed one way at a time.
TEST(ManualPages, TextsThatDoNotFitTheDescriptionAreRefused) {
  std::string part = part_of(person_description());
  std::string notes_start = ".\\\" @part old fields\n";
  std::string swapped = part;
  std::size_t first = swapped.find("o01_number|", swapped.find(notes_start));
  std::size_t second = swapped.find("o02_text|", first);
  swapped.replace(second, 8, "o01_text");
  swapped.replace(first, 10, "o02_number");
  std::string fewer = part;
  fewer.erase(fewer.find("o05|"), fewer.find('\n', fewer.find("o05|")) + 1 - fewer.find("o05|"));
  // An example, and the first line of its run changed.
  auto with_run = [](std::string run_line) {
    return ".\\\" @part a_example\nperson_convert: a line\n.\\\" @part a_example run\n" + run_line +
           "\n";
  };
  std::string run_refused = "person_convert part a_example run: ";
  struct Case {
    std::string shared;
    std::string part;
    std::string refusal;
  } cases[] = {
      {"@name@ @nonesuch@\n", part, "converter.1.in: unknown @nonesuch@"},
      {"a lone @ sign\n", part, "converter.1.in: a lone @"},
      {"@part nonesuch@\n", part, "person_convert: its part has no section \"nonesuch\""},
      {"@fields old@\n", swapped,
       "person_convert: the note of o02_number stands where OldPersonRecord has o01_number"},
      {"@fields old@\n", fewer, "person_convert: 19 notes for OldPersonRecord, which has 20 rows"},
      {"", ".\\\" @part a_example\nperson_convert: a line\n",
       "person_convert: its part has no section \"a_example run\""},
      {"", with_run("old record 4 o06_number 1"),
       run_refused +
           "\"old record 4 o06_number 1\" is no line \"old record N: FIELD VALUE\" or \"new "
           "record N: ...\""},
      {"", with_run("old record 6: o06_number 1"),
       run_refused + "record 6 is not one of records 1 to 5"},
      {"", with_run("new record 4: o06_number 1"),
       run_refused + "NewPersonRecord has no field o06_number"},
      {"", with_run("old record 4: o02_text DAWSON"),
       run_refused + "o02_text is a text: its value goes in quotes"},
      {"", with_run("old record 4: o02_text \"TWENTY-ONE CHARACTERS\""),
       run_refused + "\"TWENTY-ONE CHARACTERS\" is wider than o02_text"},
      {"", with_run("new record 2: n12_number \"1\""),
       run_refused + "n12_number is a number: \"1\" is no decimal"},
  };
  for (const Case& c : cases) {
    try {
      converter_page(person_description(), c.shared, c.part);
      ADD_FAILURE() << "made a page of " << c.shared;
    } catch (const PageError& error) {
      EXPECT_EQ(error.what(), c.refusal);
    }
  }
}

// What the shared text names by @key@ comes from the description and the layouts; a
// line of a value that is empty is left out, and so is a section the part may lack.
TEST(ManualPages, ValuesComeFromTheDescription) {
  std::string page = converter_page(person_description(),
                                    "@name@ (@NAME@) reads @old_file@ of @old_length@ bytes\n"
                                    "@new_uncovered@\n"
                                    "@part? nonesuch@\n"
                                    "error 61 at @write_statement@; error 63 in record "
                                    "@limit_record@\n",
                                    "");
  EXPECT_EQ(page,
            "person_convert (PERSON_CONVERT) reads persfile of 256 bytes\n"
            "error 61 at 300; error 63 in record 16777216\n");
}

}  // namespace
