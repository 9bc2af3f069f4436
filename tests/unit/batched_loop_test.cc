// The record loop reads ahead and writes in batches, and every run ends exactly as with
// one read and one write a record: the same exit status, final screen cell for cell,
// lines beside the screen (the time aside) and target bytes, for faults met for real
// inside records and batches, over existing targets of every length, with conversion
// errors after a failing write, and for signals at random moments of a long run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "errors/failures.h"
#include "frame/conversion_run.h"
#include "marriage/marriage_description.h"
#include "person/person_description.h"
#include "platform/file_io.h"
#include "program_run_fixture.h"
#include "support/in_child.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace {

// Records a batch holds: about 1 MiB of new records.
constexpr int PERSON_BATCH = 1048576 / 150;
constexpr int MARRIAGE_BATCH = 1048576 / 125;

struct Converter {
  const char* old_file;
  int new_length;
  void (*run)();
  std::string (*old_record)(int record);
  std::string (*overflowing)(int record);  // a record whose conversion is error 6
};

std::string person_record(int record) { return old_person("P" + std::to_string(record)); }
std::string marriage_record(int record) { return old_marriage("M" + std::to_string(record)); }
// A number whose floor is 32768.
const std::string TOO_LARGE = bytes_of({0x00, 0x00, 0x00, 0x90});

const Converter PERSON{"PERSFILE", 150, [] { run_conversion(person_description()); }, person_record,
                       [](int r) { return patched(person_record(r), 62, TOO_LARGE); }};
const Converter MARRIAGE{"MARRFILE", 125, [] { run_conversion(marriage_description()); },
                         marriage_record,
                         [](int r) { return patched(marriage_record(r), 0, TOO_LARGE); }};

enum class Target { REGULAR, FIFO, FULL_DEVICE, FULL_FILE_SYSTEM };

struct Case {
  const char* what;
  const Converter& converter;
  int old_records;
  int count;
  const char* ends;         // how the first line beside the screen starts
  rlim_t limit = 0;         // a file-size limit; 0 for none
  int existing_bytes = -1;  // the target exists with this many bytes; -1 when it does not
  int overflow_at = 0;      // the record that overflows; 0 for none
  int partial_bytes = 0;    // of a record at the end of the old file
  Target target = Target::REGULAR;
};

// How a run ended, each part a field of its own.
struct Outcome {
  std::string status;
  std::string screen;  // the codes, then the attributes, of every cell
  std::string lines;   // beside the screen, the seconds of the summary taken out
  std::string target;
};

std::string field(const std::string& bytes) { return std::to_string(bytes.size()) + ":" + bytes; }

std::string encode(const Outcome& outcome) {
  return field(outcome.status) + field(outcome.screen) + field(outcome.lines) +
         field(outcome.target);
}

Outcome decode(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at < text.size() && parts.size() < 4) {
    std::size_t colon = text.find(':', at);
    if (colon == std::string::npos) break;
    std::size_t size = std::stoul(text.substr(at, colon - at));
    parts.push_back(text.substr(colon + 1, size));
    at = colon + 1 + size;
  }
  if (parts.size() != 4) return {"not an outcome: " + text.substr(0, 200), "", "", ""};
  return {parts[0], parts[1], parts[2], parts[3]};
}

std::string target_name(const Case& c) {
  switch (c.target) {
    case Target::FIFO:
      return "FIFO";
    case Target::FULL_DEVICE:
      return "FULL";
    case Target::FULL_FILE_SYSTEM:
      return "SMALL/NE";  // the first 8 characters are kept
    case Target::REGULAR:
      break;
  }
  return "NEWDATA";
}

std::string target_path(const Case& c) {
  std::string extension = c.converter.new_length == 150 ? ".PER" : ".MAR";
  return (c.target == Target::FULL_FILE_SYSTEM ? "SMALL/NE" : target_name(c)) + extension;
}

// An existing target's old bytes, different from place to place.
std::string old_target_bytes(int size) {
  std::string bytes;
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>('!' + i % 89));
  return bytes;
}

// A tmpfs of its own in SMALL, full but for 40 pages.
bool mount_small_file_system() {
  mkdir("SMALL", 0755);
  if (!own_mount_namespace() || mount("none", "SMALL", "tmpfs", 0, "size=1m") != 0) return false;
  int filler = open("SMALL/FILLER", O_WRONLY | O_CREAT, 0644);
  const std::string page(4096, 'f');
  off_t filled = 0;
  ssize_t put;
  while ((put = write(filler, page.data(), page.size())) > 0) filled += put;
  bool freed = ftruncate(filler, filled - 40 * 4096) == 0;
  close(filler);
  return freed;
}

// Runs the case in a child of its own, with batches or one call a record.
Outcome run_case(const Case& c, bool batched) {
  std::string old_bytes;
  for (int r = 1; r <= c.old_records; ++r) {
    old_bytes += r == c.overflow_at ? c.converter.overflowing(r) : c.converter.old_record(r);
  }
  old_bytes += zeros(c.partial_bytes);
  write_file_bytes(c.converter.old_file, old_bytes);
  unlink(target_path(c).c_str());
  if (c.existing_bytes >= 0) write_file_bytes(target_path(c), old_target_bytes(c.existing_bytes));
  if (c.target == Target::FIFO) mkfifo(target_path(c).c_str(), 0644);
  if (c.target == Target::FULL_DEVICE) symlink("/dev/full", target_path(c).c_str());
  auto prepare = [&] {
    if (c.target == Target::FULL_FILE_SYSTEM) return mount_small_file_system();
    if (c.limit == 0) return true;
    ignore_file_size_signal();
    rlimit limit{c.limit, c.limit};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
  };
  std::string result = result_in_child(prepare, [&] {
    allow_record_batches(batched);
    ScriptedConsole console;
    console.keys = typed_lines({target_name(c), std::to_string(c.count)});
    int status = run_scripted(console, c.converter.run);
    Outcome outcome;
    outcome.status = std::to_string(status);
    const TextScreen& screen = console.final_screen;
    outcome.screen.assign(reinterpret_cast<const char*>(screen.codes), sizeof screen.codes);
    outcome.screen.append(reinterpret_cast<const char*>(screen.attributes),
                          sizeof screen.attributes);
    for (const std::string& line : console.explained) {
      outcome.lines += std::regex_replace(line, std::regex(" in [0-9]+\\.[0-9]+ s$"), " in T s");
      outcome.lines += "\n";
    }
    if (c.target == Target::REGULAR || c.target == Target::FULL_FILE_SYSTEM) {
      outcome.target = file_bytes(target_path(c));
    }
    return encode(outcome);
  });
  if (result == "skipped") return {"skipped", "", "", ""};
  return decode(result);
}

// The first offset at which two byte strings differ, for a readable failure.
std::string first_difference(const std::string& a, const std::string& b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
         ", first difference at byte " + std::to_string(at);
}

std::string rows_of(const std::string& screen) {
  std::string rows;
  for (int row = 0; row < SCREEN_ROWS; ++row) {
    rows += screen.substr(static_cast<std::size_t>(row * SCREEN_COLUMNS), SCREEN_COLUMNS) + "\n";
  }
  return rows;
}

}  // namespace

TEST(BatchedLoop, EndsEveryRunAsOneCallARecordEndsIt) {
  const rlim_t IN_8001 = 8000 * 150 + 70;
  const Case cases[] = {
      {"a size limit inside a record of the second batch", PERSON, 9000, 9000,
       "program: error 61 (disk full) at 300 in record 8001: writing NEWDATA.PER: File too large",
       IN_8001},
      {"a size limit at a record's end", PERSON, 9000, 9000,
       "program: error 61 (disk full) at 300 in record 8001", 8000 * 150},
      {"a size limit in the first record", PERSON, 100, 100,
       "program: error 61 (disk full) at 300 in record 1", 70},
      {"a size limit in the last record of a batch", PERSON, 9000, 9000,
       "program: error 61 (disk full) at 300 in record 6990", PERSON_BATCH * 150 - 10},
      {"an existing target longer than the run", PERSON, 9000, 9000,
       "program: error 61 (disk full) at 300 in record 8001", IN_8001, 12000 * 150 + 33},
      {"an existing target shorter than the run", PERSON, 9000, 9000,
       "program: error 61 (disk full) at 300 in record 8001", IN_8001, 3000 * 150 + 20},
      {"an existing target ending inside the failing record", PERSON, 9000, 9000,
       "program: error 61 (disk full) at 300 in record 8001", IN_8001, 8000 * 150 + 100},
      {"an overflow inside a batch", PERSON, 12000, 12000,
       "program: error 6 (overflow) at 610 in record 9000", 0, -1, 9000},
      {"an overflow after a failing write in the same batch", PERSON, 12000, 12000,
       "program: error 61 (disk full) at 300 in record 8001", IN_8001, -1, 9000},
      {"a count past the end with a partial last record", PERSON, 10000, 12000,
       "program: 12,000 records converted into NEWDATA.PER", 0, 5000, 0, 100},
      {"a FIFO as the target", PERSON, 10, 5, "program: error", 0, -1, 0, 0, Target::FIFO},
      {"/dev/full as the target", PERSON, 10, 5, "program: error 61 (disk full) at 300 in record 1",
       0, -1, 0, 0, Target::FULL_DEVICE},
      {"a full small file system", PERSON, 2000, 2000,
       "program: error 61 (disk full) at 300 in record 1093", 0, -1, 0, 0,
       Target::FULL_FILE_SYSTEM},
      {"a marriage size limit inside a record of the second batch", MARRIAGE, 10000, 10000,
       "program: error 61 (disk full) at 320 in record 9001", 9000 * 125 + 70},
      {"a marriage overflow after a failing write in the same batch", MARRIAGE, 10000, 10000,
       "program: error 61 (disk full) at 320 in record 9001", 9000 * 125 + 70, 9000 * 125 + 90,
       9500},
  };
  static_assert(MARRIAGE_BATCH < 9001 && 9500 < 2 * MARRIAGE_BATCH);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Outcome one_call = run_case(c, false);
    Outcome batched = run_case(c, true);
    if (one_call.status == "skipped") {
      EXPECT_EQ(c.target, Target::FULL_FILE_SYSTEM);
      std::cout << "skipped: " << c.what << ": cannot mount a tmpfs of its own here (needs root "
                << "or a user namespace)\n";
      continue;
    }
    EXPECT_EQ(one_call.lines.rfind(c.ends, 0), 0u) << one_call.lines;
    EXPECT_EQ(batched.status, one_call.status);
    EXPECT_EQ(batched.lines, one_call.lines);
    EXPECT_EQ(rows_of(batched.screen), rows_of(one_call.screen));
    EXPECT_TRUE(batched.screen == one_call.screen) << "the attributes differ";
    EXPECT_TRUE(batched.target == one_call.target)
        << first_difference(batched.target, one_call.target);
  }
}

namespace {

struct Started {
  pid_t pid;
  std::chrono::steady_clock::time_point at;
};

// person_convert started in the current directory, its answers from KEYS, its final
// screen into OUT and its lines into ERR.
Started start_person_convert() {
  // Empty before the child starts: a signal may end it before it opens them.
  write_file_bytes("OUT", "");
  write_file_bytes("ERR", "");
  pid_t pid = fork();
  if (pid == 0) {
    int in = open("KEYS", O_RDONLY);
    int out = open("OUT", O_WRONLY);
    int err = open("ERR", O_WRONLY);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execl(PERSON_CONVERT_PATH, PERSON_CONVERT_PATH, static_cast<char*>(nullptr));
    _exit(127);
  }
  return {pid, std::chrono::steady_clock::now()};
}

// The record a line beside the screen says the run stopped in; 0 before any record, -1
// when it names none.
long stopped_in(const std::string& lines) {
  std::smatch found;
  if (std::regex_search(lines, found, std::regex(" in record ([0-9,]+);"))) {
    return std::stol(std::regex_replace(found[1].str(), std::regex(","), ""));
  }
  if (lines.find("before any record was converted") != std::string::npos) return 0;
  return -1;
}

// The number that `label` (a pattern) is followed by on the final screen's text; -1 when
// the label is not there.
long shown_number(const std::string& screen_text, const std::string& label) {
  std::smatch found;
  if (!std::regex_search(screen_text, found, std::regex(label + "([0-9]+) "))) return -1;
  return std::stol(found[1].str());
}

}  // namespace

// Signals at random moments of a long run: each leaves exactly the records that the line
// on standard error names, whole, and the final screen shows no more than they.
TEST(BatchedLoop, SignalsAtRandomMomentsLeaveTheRecordsTheLineNames) {
  constexpr int RECORDS = 60000;
  TempDir dir;
  std::string old_bytes;
  for (int r = 1; r <= RECORDS; ++r) old_bytes += person_record(r);
  write_file_bytes("PERSFILE", old_bytes);
  write_file_bytes("KEYS", "NEWDATA\n" + std::to_string(RECORDS) + "\n");
  Started clean = start_person_convert();
  ASSERT_EQ(wait_for_exit(clean.pid), 0) << file_bytes("ERR");
  auto whole_run = std::chrono::steady_clock::now() - clean.at;
  const std::string converted = file_bytes("NEWDATA.PER");
  ASSERT_EQ(converted.size(), static_cast<std::size_t>(RECORDS) * 150);

  const int SIGNALS[] = {SIGINT, SIGTERM, SIGUSR1, SIGHUP};
  std::mt19937 random(20270102);
  std::uniform_int_distribution<long> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(whole_run).count());
  int stopped_in_the_loop = 0;
  for (int round = 0; round < 16; ++round) {
    int signal_number = SIGNALS[round % 4];
    unlink("NEWDATA.PER");
    Started run = start_person_convert();
    std::this_thread::sleep_until(run.at + std::chrono::microseconds(moment(random)));
    kill(run.pid, signal_number);
    int status = wait_for_exit(run.pid);
    std::string lines = file_bytes("ERR");
    SCOPED_TRACE(testing::Message() << "round " << round << ": " << lines);
    std::string target = file_exists("NEWDATA.PER") ? file_bytes("NEWDATA.PER") : "";
    long record = stopped_in(lines);
    if (lines.empty()) {  // ended at its start, before it takes the signals over
      EXPECT_EQ(status, 128 + signal_number);
      EXPECT_EQ(target, "");
      continue;
    }
    // A signal while the run ends after its loop gives its status too.
    if (record == -1) {
      EXPECT_NE(lines.find("60,000 records converted"), std::string::npos);
      EXPECT_TRUE(target == converted);
      continue;
    }
    EXPECT_EQ(status, 128 + signal_number);
    std::size_t kept = static_cast<std::size_t>(std::max(record - 1, 0L)) * 150;
    EXPECT_TRUE(target == converted.substr(0, kept)) << "the target holds " << target.size();
    if (record < 2) continue;
    ++stopped_in_the_loop;
    // The break is honoured at a screen write of its record: at the counter's, before the
    // counter shows it, or at the length's, before the length of its turn shows.
    long counter = shown_number(file_bytes("OUT"), "CONVERTING RECORD NO\\. ");
    EXPECT_TRUE(counter == record || counter == record - 1) << "the counter shows " << counter;
    EXPECT_EQ(shown_number(file_bytes("OUT"), "FILE LENGTH "), (record - 2) * 150);
  }
  // Most moments fall inside the record loop, which takes most of the run.
  EXPECT_GE(stopped_in_the_loop, 4);
}
