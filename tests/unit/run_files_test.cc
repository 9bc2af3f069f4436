// What the two programs do with their files: the old file is only read, so a read-only
// copy converts while an unusable one still stops the run where it is opened; a target
// that is the old file under another name is refused before anything is written, and
// one that another run is writing is refused too; a new target's directory is forced to
// disk with it; records read past the end of the old file are told.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "converters/converter_list.h"
#include "errors/failures.h"
#include "frame/conversion_run.h"
#include "platform/file_fault_seam.h"
#include "program_run_fixture.h"
#include "support/in_child.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace {

// A converter of the list: its description, which gives everything the tests need, and
// its built program.
struct Program {
  const ConverterDescription* listed;
  std::string path;  // of the built program, beside the others

  const ConverterDescription& description() const { return *listed; }
  void run() const { run_conversion(*listed); }
  const char* name() const { return description().name; }
  // The old file as the program names it; it opens it in capitals.
  std::string source() const { return std::string(description().old_file); }
  int old_length() const { return description().old_record.length; }
  int new_length() const { return description().new_record.length; }
  std::string extension() const { return std::string(description().extension); }
};

std::vector<Program> listed_programs() {
  std::vector<Program> programs;
  for (const ConverterDescription* program : listed_converters()) {
    programs.push_back({program, std::string(CONVERTERS_DIR) + "/" + program->name});
  }
  return programs;
}

const std::vector<Program> PROGRAMS = listed_programs();

}  // namespace

namespace {

struct Ending {
  int status;
  std::string error_line;  // "" when the screen shows none
  std::vector<std::string> explained;
};

Ending run_program(const Program& program, std::initializer_list<std::string_view> typed) {
  ScriptedConsole console;
  console.keys = typed_lines(typed);
  int status = run_scripted(console, [&program] { program.run(); });
  return {status, error_line(console.final_screen), console.explained};
}

// A run in a forked child after `prepare`, as "status|error line|bytes of the target".
std::string run_in_child(const Program& program, const std::function<bool()>& prepare,
                         const std::string& target,
                         std::initializer_list<std::string_view> typed = {"NEWDATA", "2"}) {
  return result_in_child(prepare, [&] {
    Ending ending = run_program(program, typed);
    return std::to_string(ending.status) + "|" + ending.error_line + "|" +
           std::to_string(file_bytes(target).size());
  });
}

// Root passes every permission check, so it becomes the user nobody; anyone else is held
// to the modes as the file's owner.
bool as_user_held_by_modes() { return geteuid() != 0 || drop_to_nobody(); }

// An archive copy is read-only in one way or another; the program never writes it, so
// it converts all the same, and its bytes stay as they were.
TEST(RunFiles, AReadOnlyOldFileConverts) {
  struct Case {
    const char* what;
    bool root_only;                               // needs a file of another user
    std::function<bool(const Program&)> prepare;  // in the child, in the directory of the run
  };
  const Case cases[] = {
      {"mode 0444", false,
       [](const Program& p) {
         return chmod(p.source().c_str(), 0444) == 0 && as_user_held_by_modes();
       }},
      {"another user's file of mode 0644", true,
       [](const Program& p) { return chmod(p.source().c_str(), 0644) == 0 && drop_to_nobody(); }},
      {"on a read-only mount", false,
       [](const Program& p) {
         // The old file bound onto itself, read-only: a mount of its own.
         return own_mount_namespace() &&
                mount(p.source().c_str(), p.source().c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                mount(nullptr, p.source().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                      nullptr) == 0;
       }},
  };
  std::string skipped;
  for (const Program& program : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name()) + ", " + c.what);
      if (c.root_only && geteuid() != 0) {
        skipped = c.what;
        continue;
      }
      TempDir dir;
      std::string old_bytes(static_cast<std::size_t>(2 * program.old_length()), ' ');
      write_file_bytes(program.source(), old_bytes);
      // The target exists and anyone may write it, so that only the old file is in question.
      std::string target = std::string("NEWDATA") + program.extension();
      write_file_bytes(target, "");
      chmod(target.c_str(), 0666);
      std::string result = run_in_child(
          program, [&] { return c.prepare(program); }, target);
      if (result == "skipped") {
        skipped = c.what;
        continue;
      }
      EXPECT_EQ(result, "0||" + std::to_string(2 * program.new_length()));
      EXPECT_EQ(file_bytes(program.source()), old_bytes);
    }
  }
  if (!skipped.empty()) GTEST_SKIP() << "the machine does not allow the case " << skipped;
}

// An old file that cannot be read stops the run where it is opened, as before it was
// opened for reading only, and no target is created.
TEST(RunFiles, AnOldFileThatCannotBeReadStopsTheRunAtItsOpen) {
  struct Case {
    const char* what;
    std::function<void(const char* source)> make;
    const char* line;
  };
  const Case cases[] = {
      {"missing", [](const char*) {}, "Error 53  at pgm-ctr: 150"},
      {"a directory", [](const char* source) { mkdir(source, 0755); }, "Error 75  at pgm-ctr: 150"},
      {"no permission to read it",
       [](const char* source) {
         write_file_bytes(source, "");
         chmod(source, 0200);
       },
       "Error 75  at pgm-ctr: 150"},
  };
  for (const Program& program : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name()) + ", " + c.what);
      TempDir dir;
      c.make(program.source().c_str());
      std::string result = result_in_child(as_user_held_by_modes, [&] {
        Ending ending = run_program(program, {"NEWDATA", "2"});
        return std::to_string(ending.status) + "|" + ending.error_line;
      });
      ASSERT_NE(result, "skipped") << "root here cannot become the user nobody";
      EXPECT_EQ(result, "1|" + std::string(c.line));
      EXPECT_FALSE(file_exists(std::string("NEWDATA") + program.extension()));
    }
  }
}

// However the target's name reaches the old file (a symbolic link, a hard link, a link
// met on the way), the target is the old file: the run is refused at the target's open,
// standard error names both, and not a byte of the old file changes. So it is when the
// old file is one that the run may not write, which an open to write it would refuse.
TEST(RunFiles, ATargetThatIsTheOldFileIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const char* source, const std::string& target)> link;
    const char* typed;
    const char* opened;  // the target's name as it reached the file system
    bool read_only;      // the old file may not be written by the run
  };
  const auto symbolic = [](const char* source, const std::string& target) {
    symlink(source, target.c_str());
  };
  const Case cases[] = {
      {"a symbolic link", symbolic, "NEWDATA", "NEWDATA", false},
      {"a hard link",
       [](const char* source, const std::string& target) { link(source, target.c_str()); },
       "newdata", "NEWDATA", false},
      {"a directory link on the way",
       [](const char* source, const std::string& target) {
         symlink(".", "HERE");
         symlink((std::string("HERE/") + source).c_str(), target.c_str());
       },
       "here/new", "HERE/NEW", false},
      {"a symbolic link to a read-only old file", symbolic, "NEWDATA", "NEWDATA", true},
  };
  for (const Program& program : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name()) + ", " + c.what);
      TempDir dir;
      std::string old_bytes(static_cast<std::size_t>(3 * program.old_length()), 'x');
      write_file_bytes(program.source(), old_bytes);
      if (c.read_only) chmod(program.source().c_str(), 0444);
      std::string target = std::string(c.opened) + program.extension();
      c.link(program.source().c_str(), target);
      std::string result = result_in_child([&] { return !c.read_only || as_user_held_by_modes(); },
                                           [&] {
                                             Ending ending = run_program(program, {c.typed, "3"});
                                             std::string explained;
                                             for (const std::string& line : ending.explained)
                                               explained += line;
                                             return std::to_string(ending.status) + "|" +
                                                    ending.error_line + "|" + explained;
                                           });
      ASSERT_NE(result, "skipped") << "root here cannot become the user nobody";
      EXPECT_EQ(result,
                "1|Error 55  at pgm-ctr: 160|program: error 55 (file already open) at "
                "160: cannot open " +
                    target + ": it is the same file as " + program.source());
      EXPECT_EQ(file_bytes(program.source()), old_bytes);
    }
  }
}

// Standard output or standard error written into one of the two files would change it
// (the final screen's text over the target's first records, or after the old file's
// last): the run is refused at that file's open, standard error names the stream unless
// it is the stream, and both files keep every byte.
TEST(RunFiles, AStandardStreamIntoOneOfTheFilesIsRefusedAtItsOpen) {
  struct Case {
    const char* redirection;  // OLD and NEW stand for the two files
    const char* refused;      // the file whose open is refused
    int statement;
    const char* stream;  // the stream the line names
    bool line_lost;      // standard error is the file: the line goes nowhere
  };
  const Case cases[] = {
      {">NEW", "NEW", 160, "standard output", false},
      {">>NEW", "NEW", 160, "standard output", false},
      {"2>NEW", "NEW", 160, "standard error", true},
      {">>NEW 2>&1", "NEW", 160, "standard output", true},
      {">>OLD", "OLD", 150, "standard output", false},
      {"2>>OLD", "OLD", 150, "standard error", true},
  };
  for (const Program& program : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name()) + " " + c.redirection);
      TempDir dir;
      const std::string old_file = program.source();
      const std::string target = "NEWDATA" + program.extension();
      auto named = [&](std::string text) {
        for (auto [from, to] : {std::pair{"OLD", old_file}, {"NEW", target}}) {
          for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;) {
            text.replace(at, 3, to);
            at += to.size();
          }
        }
        return text;
      };
      write_file_bytes(old_file, std::string(3 * program.old_length(), 'x'));
      write_file_bytes(target, std::string(program.new_length(), 'y'));
      ProcessRun run =
          run_process({"/bin/sh", "-c", "printf 'NEWDATA\\n3\\n' | \"$0\" " + named(c.redirection),
                       program.path},
                      "");
      // What the files held when the program started, after the shell's redirection.
      const bool target_emptied = std::string_view(c.redirection).find(">NEW") == 0 ||
                                  std::string_view(c.redirection).find("2>NEW") == 0;
      EXPECT_EQ(file_bytes(old_file), std::string(3 * program.old_length(), 'x'));
      EXPECT_EQ(file_bytes(target), target_emptied ? "" : std::string(program.new_length(), 'y'));
      EXPECT_EQ(run.status, 1);
      const std::string line = std::string(program.name()) + ": error 55 (file already open) at " +
                               std::to_string(c.statement) + ": cannot open " + named(c.refused) +
                               ": it is the same file as " + c.stream + "\n";
      EXPECT_EQ(run.err, c.line_lost ? "" : line);
      // The screen's text goes to standard output where that is not the file.
      if (std::string_view(c.redirection).find('>') == 0) {
        EXPECT_EQ(run.out, "");
      } else {
        EXPECT_NE(run.out.find("Error 55  at pgm-ctr: " + std::to_string(c.statement)),
                  std::string::npos)
            << run.out;
      }
    }
  }
}

// A report renamed over one of the two files would take the records' place (the old
// file's, or the target's): a run whose report names one of them, by any name or link,
// stops at that file's open with error 55 as a standard stream into it does, before
// anything is written, and the report is not written either, with a line that names
// the file. A target that the run created for nothing is not left behind.
TEST(RunFiles, AReportIntoOneOfTheFilesIsNotWritten) {
  struct Case {
    const char* report;       // OLD and NEW stand for the two files, LINK for a hard link
    const char* redirection;  // to the target
    const char* same;         // the file the report would have replaced
    const char* refused;      // the error line's statement and file, "" for the stream's
    bool target_there;        // before the run
  };
  const Case cases[] = {
      {"NEW", "", "NEW", "160: cannot open NEW", true},
      {"NEW", "", "NEW", "160: cannot open NEW", false},  // the run would create the target
      {"OLD", "", "OLD", "150: cannot open OLD", true},
      {"SOFT", "", "OLD", "150: cannot open OLD", true},  // a symbolic link to the old file
      {"LINK", "", "NEW", "160: cannot open NEW", true},  // a hard link to the target
      {"NEW", ">>NEW", "NEW", "", true},                  // refused for standard output
  };
  for (const Program& program : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name()) + " " + c.report + " " + c.redirection +
                   (c.target_there ? "" : ", no target before"));
      TempDir dir;
      const std::string old_file = program.source();
      const std::string target = "NEWDATA" + program.extension();
      auto named = [&](std::string text) {
        for (auto [from, to] : {std::pair{"OLD", old_file}, {"NEW", target}}) {
          for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;) {
            text.replace(at, 3, to);
            at += to.size();
          }
        }
        return text;
      };
      const std::string old_bytes(3 * program.old_length(), 'x');
      write_file_bytes(old_file, old_bytes);
      if (c.target_there) write_file_bytes(target, std::string(program.new_length(), 'y'));
      if (c.report == std::string_view("LINK")) {
        ASSERT_EQ(link(target.c_str(), "LINK"), 0);
      }
      ASSERT_EQ(symlink(old_file.c_str(), "SOFT"), 0);
      ProcessRun run =
          run_process({"/bin/sh", "-c",
                       "printf 'NEWDATA\\n3\\n' | \"$0\" --report " + named(c.report) + " " +
                           (*c.redirection != '\0' ? named(c.redirection) : ">/dev/null"),
                       program.path},
                      "");
      EXPECT_EQ(file_bytes(old_file), old_bytes);
      const std::string target_bytes = file_bytes(target);
      if (c.target_there) {
        EXPECT_EQ(target_bytes, std::string(program.new_length(), 'y'));
      } else {
        EXPECT_FALSE(file_exists(target));
      }
      EXPECT_EQ(run.status, 1);
      if (*c.refused != '\0') {
        const std::string refusal = std::string(program.name()) +
                                    ": error 55 (file already open) at " + named(c.refused) +
                                    ": it is the same file as the report " + named(c.report) + "\n";
        EXPECT_NE(run.err.find(refusal), std::string::npos) << run.err;
      }
      const std::string line = std::string(program.name()) + ": cannot write the report " +
                               named(c.report) + ": it is the same file as " + named(c.same) + "\n";
      EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    }
  }
}

// The built program started in the background, its keys from `input`, its screen
// dropped and its lines kept in background-lines.txt. It runs in a process group of its
// own, the child of this test in another group: a stopped process whose group is left
// with no parent outside it (as a test runner's group is when whoever started the runner
// ends) gets a hang-up and a continue from the system, which would end the run the test
// holds stopped.
pid_t start_in_background(const char* path, const std::string& input) {
  write_file_bytes("background-keys.txt", input);
  pid_t child = fork();
  if (child == 0) {
    if (setpgid(0, 0) != 0) _exit(126);
    int keys = open("background-keys.txt", O_RDONLY);
    int dropped = open("/dev/null", O_WRONLY);
    int lines = open("background-lines.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (keys < 0 || dropped < 0 || lines < 0 || dup2(keys, 0) < 0 || dup2(dropped, 1) < 0 ||
        dup2(lines, 2) < 0) {
      _exit(126);
    }
    execl(path, path, static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// Ends the background run if a test stops before it has waited for it.
struct BackgroundRun {
  pid_t pid;
  ~BackgroundRun() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

// Stops the background run in its record loop; "" once it is stopped there, else how it
// ended and what it said.
std::string stop_background(pid_t pid) {
  kill(pid, SIGSTOP);
  int wait_status = 0;
  if (waitpid(pid, &wait_status, WUNTRACED) != pid) return "no background run to stop";
  if (WIFSTOPPED(wait_status)) return "";
  return "the background run had ended with wait status " + std::to_string(wait_status) + ": " +
         file_bytes("background-lines.txt");
}

// The files the process `pid` has open and the system's locks on each, as /proc shows
// them, for failure messages.
std::string open_files_and_locks(pid_t pid) {
  const std::string locks = file_bytes("/proc/locks");
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::string out = "open in " + std::to_string(pid) + ":\n";
  for (const std::string& fd : directory_entries(fds)) {
    const std::string path = fds + "/" + fd;
    char name[512] = {};
    struct stat status {};
    if (readlink(path.c_str(), name, sizeof name - 1) < 0 || stat(path.c_str(), &status) != 0) {
      continue;
    }
    out += "  " + fd + " " + name + "\n";
    const std::string inode = ":" + std::to_string(status.st_ino) + " ";
    std::istringstream lines(locks);
    for (std::string line; std::getline(lines, line);) {
      if (line.find(inode) != std::string::npos) out += "    " + line + "\n";
    }
  }
  return out;
}

bool has_bytes_within(const std::string& path, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  struct stat status {};
  while (stat(path.c_str(), &status) != 0 || status.st_size == 0) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// An flock lock taken from an open of its own, as `flock -n FILE true` takes it: 0 when
// it was granted, else the errno that refused it.
int flock_from_another_open(const std::string& path, int operation) {
  int handle = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) return errno;
  int error = flock(handle, operation | LOCK_NB) == 0 ? 0 : errno;
  close(handle);
  return error;
}

// Two runs writing one target: the second, started while the first is in its record
// loop (held there by SIGSTOP), is refused at the target's open and writes nothing.
// Once the first has ended, the target is free again.
TEST(RunFiles, ATargetThatAnotherRunIsWritingIsRefused) {
  for (const Program& program : PROGRAMS) {
    SCOPED_TRACE(program.name());
    TempDir dir;
    write_file_bytes(program.source(), "");
    std::string target = std::string("SAME") + program.extension();
    BackgroundRun background{start_in_background(program.path.c_str(), "SAME\n1000000\n")};
    const pid_t first = background.pid;
    ASSERT_GT(first, 0);
    ASSERT_TRUE(has_bytes_within(target, std::chrono::seconds(30)));
    ASSERT_EQ(stop_background(first), "");
    std::string held = file_bytes(target);

    const std::string locks = open_files_and_locks(first);
    ProcessRun second = run_process({program.path}, "SAME\n3\n");
    EXPECT_EQ(second.status, 1) << locks;
    EXPECT_NE(second.out.find("Error 75  at pgm-ctr: 160"), std::string::npos) << second.out;
    EXPECT_EQ(second.err, std::string(program.name()) +
                              ": error 75 (access denied) at 160: cannot open " + target +
                              ": another run is writing it\n");
    EXPECT_EQ(file_bytes(target), held);
    // Programs that lock with flock, as flock(1) does, are kept out too: from the target,
    // and from the old file but for a reader's lock, which the run's own shares.
    EXPECT_EQ(flock_from_another_open(target, LOCK_EX), EWOULDBLOCK);
    EXPECT_EQ(flock_from_another_open(program.source(), LOCK_EX), EWOULDBLOCK);
    EXPECT_EQ(flock_from_another_open(program.source(), LOCK_SH), 0);

    kill(first, SIGTERM);
    kill(first, SIGCONT);
    int wait_status = 0;
    ASSERT_EQ(waitpid(first, &wait_status, 0), first);
    background.pid = 0;
    EXPECT_EQ(WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1, 143);
    EXPECT_EQ(run_process({program.path}, "SAME\n3\n").status, 0);
  }
}

// A run writing another run's old file would change it under that run's reads, and a
// run reading another run's target would convert what is being written: each is refused
// at the open of that file, from another directory through a link.
TEST(RunFiles, AFileThatAnotherRunIsReadingOrWritingIsNotWritten) {
  struct Case {
    const char* title;
    const char* link;     // in the second run's directory, to the first run's file
    const char* linked;   // the first run's file
    const char* typed;    // the second run's target name
    const char* refusal;  // the second run's error and explanation
  };
  const Case cases[] = {
      {"target is the old file of a run", "NEWDATA", "SOURCE", "NEWDATA",
       "at 160: cannot open NEWDATA.EXT: another run is reading it"},
      {"old file is the target of a run", "SOURCE", "SAME.EXT", "OTHER",
       "at 150: cannot open SOURCE: another run is writing it"},
  };
  auto spelt = [](std::string text, const Program& program) {
    std::string source = program.source();
    for (char& c : source) c = static_cast<char>(c - 'a' + 'A');
    for (std::size_t at; (at = text.find("SOURCE")) != std::string::npos;) {
      text.replace(at, 6, source);
    }
    for (std::size_t at; (at = text.find(".EXT")) != std::string::npos;) {
      text.replace(at, 4, program.extension());
    }
    return text;
  };
  for (const Program& program : PROGRAMS) {
    for (const Case& one : cases) {
      SCOPED_TRACE(std::string(program.name()) + ": " + one.title);
      TempDir dir;
      write_file_bytes(spelt("SOURCE", program), "");
      std::string target = std::string("SAME") + program.extension();
      BackgroundRun background{start_in_background(program.path.c_str(), "SAME\n1000000\n")};
      ASSERT_GT(background.pid, 0);
      ASSERT_TRUE(has_bytes_within(target, std::chrono::seconds(30)));
      ASSERT_EQ(stop_background(background.pid), "");
      std::string held_source = file_bytes(spelt("SOURCE", program));
      std::string held_target = file_bytes(target);

      ASSERT_EQ(mkdir("second", 0755), 0);
      ASSERT_EQ(chdir("second"), 0);
      std::string link = spelt(one.link, program);
      if (link != spelt("SOURCE", program)) {
        link += program.extension();
        write_file_bytes(program.source(), std::string(program.old_length(), ' '));
      }
      ASSERT_EQ(symlink(("../" + spelt(one.linked, program)).c_str(), link.c_str()), 0);
      const std::string locks = open_files_and_locks(background.pid);
      ProcessRun second = run_process({program.path}, std::string(one.typed) + "\n3\n");
      std::vector<std::string> entries = directory_entries(".");
      ASSERT_EQ(chdir(".."), 0);

      EXPECT_EQ(second.status, 1) << locks;
      EXPECT_EQ(second.err, std::string(program.name()) + ": error 75 (access denied) " +
                                spelt(one.refusal, program) + "\n");
      EXPECT_EQ(file_bytes(spelt("SOURCE", program)), held_source);
      EXPECT_EQ(file_bytes(target), held_target);
      EXPECT_EQ(entries.size(), link == spelt("SOURCE", program) ? 1u : 2u);
      kill(background.pid, SIGKILL);
      kill(background.pid, SIGCONT);
      waitpid(background.pid, nullptr, 0);
      background.pid = 0;
    }
  }
}

// A lock that another program holds keeps the run out at the open of that file, before
// anything is written: an flock lock, as `flock FILE sleep 20` holds it, or a record lock,
// of either kind on the target, of a writer on the old file. Holding one kind, it is not
// taken for another run. A reader's lock on the old file is shared.
TEST(RunFiles, ALockOfAnotherProgramKeepsTheRunOut) {
  struct Case {
    const char* what;
    bool on_target;  // else on the old file
    std::function<bool(int handle)> lock;
    const char* refusal;  // "" when the run converts
  };
  auto record_lock = [](short type) {
    return [type](int handle) {
      struct flock whole {};
      whole.l_type = type;
      whole.l_whence = SEEK_SET;
      return fcntl(handle, F_OFD_SETLK, &whole) == 0;
    };
  };
  const Case cases[] = {
      {"flock on the target", true, [](int h) { return flock(h, LOCK_EX) == 0; },
       "at 160: cannot open NEWDATA.PER: a lock is held on it"},
      {"a shared flock on the target", true, [](int h) { return flock(h, LOCK_SH) == 0; },
       "at 160: cannot open NEWDATA.PER: a lock is held on it"},
      {"a record lock on the target", true, record_lock(F_WRLCK),
       "at 160: cannot open NEWDATA.PER: a lock is held on it"},
      {"flock on the old file", false, [](int h) { return flock(h, LOCK_EX) == 0; },
       "at 150: cannot open PERSFILE: a lock is held on it"},
      {"a shared flock on the old file", false, [](int h) { return flock(h, LOCK_SH) == 0; }, ""},
  };
  const Program& program = PROGRAMS[0];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file_bytes("PERSFILE", std::string(2 * program.old_length(), ' '));
    write_file_bytes("NEWDATA.PER", "held");
    int holder = open(c.on_target ? "NEWDATA.PER" : "PERSFILE", O_RDWR | O_CLOEXEC);
    ASSERT_TRUE(c.lock(holder));
    Ending ending = run_program(program, {"NEWDATA", "2"});
    close(holder);
    if (*c.refusal == '\0') {
      EXPECT_EQ(ending.status, EXIT_STATUS_NORMAL);
      continue;
    }
    EXPECT_EQ(ending.status, EXIT_STATUS_FAILED);
    EXPECT_EQ(ending.explained, std::vector<std::string>{"program: error 75 (access denied) " +
                                                         std::string(c.refusal)});
    EXPECT_EQ(file_bytes("NEWDATA.PER"), "held");
  }
}

// A device is every program's at once: a target that is one is not locked, so a lock
// someone else holds on it stops no run.
TEST(RunFiles, ATargetThatIsADeviceIsNotLocked) {
  TempDir dir;
  int null_device = open("/dev/null", O_RDWR | O_CLOEXEC);
  ASSERT_GE(null_device, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(null_device, F_OFD_SETLK, &whole), 0);
  const Program& program = PROGRAMS[0];
  write_file_bytes(program.source(), std::string(program.old_length(), ' '));
  ASSERT_EQ(symlink("/dev/null", "NULL.PER"), 0);
  Ending ending = run_program(program, {"NULL", "1"});
  close(null_device);
  EXPECT_EQ(ending.status, EXIT_STATUS_NORMAL);
  EXPECT_EQ(ending.error_line, "");
}

// A file system that keeps no locks, or has none left, does not stop the run.
TEST(RunFiles, ATargetThatCannotBeLockedIsConvertedAllTheSame) {
  for (int system_error : {ENOLCK, EOPNOTSUPP, EINVAL}) {
    SCOPED_TRACE(system_error);
    TempDir dir;
    const Program& program = PROGRAMS[0];
    write_file_bytes(program.source(), std::string(2 * program.old_length(), ' '));
    arm_file_fault({.call = FileCall::LOCK, .nth = 1, .system_error = system_error});
    Ending ending = run_program(program, {"NEWDATA", "2"});
    EXPECT_TRUE(file_fault_met());
    disarm_file_fault();
    EXPECT_EQ(ending.status, EXIT_STATUS_NORMAL);
    EXPECT_EQ(file_bytes(std::string("NEWDATA") + program.extension()).size(),
              static_cast<std::size_t>(2 * program.new_length()));
  }
}

// A target the run created has its name forced to disk too, by a sync of its directory
// after its own at the close: a failure there is the run's error like the file's own. An
// existing target's name is on disk already.
TEST(RunFiles, ANewTargetsDirectoryIsForcedToDiskAtItsClose) {
  struct Case {
    const char* what;
    bool target_exists;
    int system_error;
    bool met;
    const char* line;  // the screen's error line, "" for a normal end
  };
  const Case cases[] = {
      {"an input/output error", false, EIO, true, "Error 72  at pgm-ctr: 410"},
      {"no space", false, ENOSPC, true, "Error 61  at pgm-ctr: 410"},
      {"nothing to sync", false, EINVAL, true, ""},
      {"an existing target", true, EIO, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const Program& program = PROGRAMS[0];
    write_file_bytes(program.source(), std::string(program.old_length(), ' '));
    if (c.target_exists) write_file_bytes("NEWDATA.PER", "");
    arm_file_fault({.call = FileCall::DIRECTORY_SYNC, .nth = 1, .system_error = c.system_error});
    Ending ending = run_program(program, {"NEWDATA", "1"});
    EXPECT_EQ(file_fault_met(), c.met);
    disarm_file_fault();
    EXPECT_EQ(ending.error_line, c.line);
    EXPECT_EQ(file_bytes("NEWDATA.PER").size(), static_cast<std::size_t>(program.new_length()));
    if (c.system_error == EIO && c.met) {
      EXPECT_EQ(ending.explained,
                std::vector<std::string>{"program: error 72 (data error) at 410: forcing the "
                                         "directory of NEWDATA.PER to disk: Input/output error"});
    }
  }
}

// A directory that may be written but not read cannot be opened to be synced: the run
// converts all the same.
TEST(RunFiles, ANewTargetInADirectoryThatCannotBeReadConverts) {
  TempDir dir;
  const Program& program = PROGRAMS[0];
  write_file_bytes(program.source(), std::string(program.old_length(), ' '));
  mkdir("OUT", 0733);
  chmod("OUT", 0333);
  std::string result = run_in_child(program,
                                    [] {
                                      bool held = geteuid() != 0 || drop_to_nobody();
                                      return held && open("OUT", O_RDONLY | O_DIRECTORY) < 0;
                                    },
                                    "OUT/NEW.PER", {"out/new", "1"});
  ASSERT_NE(result, "skipped") << "root here cannot become the user nobody";
  EXPECT_EQ(result, "0||" + std::to_string(program.new_length()));
}

// The old file ends inside record 3 and the count is 4: records 3 and 4 are converted from
// zero bytes, record 3 after the bytes the file holds of it, and a line says so beside
// the summary.
TEST(RunFiles, RecordsReadPastTheEndOfTheOldFileAreTold) {
  for (const Program& program : PROGRAMS) {
    SCOPED_TRACE(program.name());
    TempDir dir;
    // Half a record, whatever the record's length.
    const std::string held = std::to_string(program.old_length() / 2);
    write_file_bytes(program.source(),
                     std::string(2 * program.old_length() + program.old_length() / 2, ' '));
    Ending ending = run_program(program, {"NEWDATA", "4"});
    EXPECT_EQ(ending.status, EXIT_STATUS_NORMAL);
    ASSERT_EQ(ending.explained.size(), 2u);
    EXPECT_EQ(ending.explained[0].rfind("program: 4 records converted into NEWDATA", 0), 0u);
    EXPECT_EQ(ending.explained[1],
              "program: records 3 to 4 were past the end of " + std::string(program.source()) +
                  " (2 records and " + held +
                  " bytes) and were converted from zero bytes, record 3 after its first " + held +
                  " bytes");
  }
}

}  // namespace
