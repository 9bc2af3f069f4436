// What the two programs do with their files: the old file is only read, so a read-only
// copy converts while an unusable one still stops the run where it is opened; a target
// that is the old file under another name is refused before anything is written.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/failures.h"
#include "marriage/marriage_record.h"
#include "marriage/marriage_run.h"
#include "person/person_record.h"
#include "person/person_run.h"
#include "program_run_fixture.h"
#include "support/in_child.h"
#include "support/temp_dir.h"

namespace {

struct Program {
  const char* name;
  void (*run)();
  const char* source;  // as the program names it; it opens it in capitals
  int old_length;
  int new_length;
  const char* extension;
};

const Program PROGRAMS[] = {
    {"person_convert", run_person_conversion, "persfile", OLD_PERSON_RECORD_LENGTH,
     NEW_PERSON_RECORD_LENGTH, ".PER"},
    {"marriage_convert", run_marriage_conversion, "marrfile", OLD_MARRIAGE_RECORD_LENGTH,
     NEW_MARRIAGE_RECORD_LENGTH, ".MAR"},
};

struct Ending {
  int status;
  std::string error_line;  // "" when the screen shows none
  std::vector<std::string> explained;
};

Ending run_program(const Program& program, std::initializer_list<std::string_view> typed) {
  ScriptedConsole console;
  console.keys = typed_lines(typed);
  int status = run_scripted(console, program.run);
  return {status, error_line(console.final_screen), console.explained};
}

// A run in a forked child after `prepare`, as "status|error line|bytes of the target".
std::string run_in_child(const Program& program, const std::function<bool()>& prepare,
                         const std::string& target) {
  return result_in_child(prepare, [&] {
    Ending ending = run_program(program, {"NEWDATA", "2"});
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
       [](const Program& p) { return chmod(p.source, 0444) == 0 && as_user_held_by_modes(); }},
      {"another user's file of mode 0644", true,
       [](const Program& p) { return chmod(p.source, 0644) == 0 && drop_to_nobody(); }},
      {"on a read-only mount", false,
       [](const Program& p) {
         // The old file bound onto itself, read-only: a mount of its own.
         return own_mount_namespace() &&
                mount(p.source, p.source, nullptr, MS_BIND, nullptr) == 0 &&
                mount(nullptr, p.source, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
       }},
  };
  std::string skipped;
  for (const Program& program : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name) + ", " + c.what);
      if (c.root_only && geteuid() != 0) {
        skipped = c.what;
        continue;
      }
      TempDir dir;
      std::string old_bytes(static_cast<std::size_t>(2 * program.old_length), ' ');
      write_file_bytes(program.source, old_bytes);
      // The target exists and anyone may write it, so that only the old file is in question.
      std::string target = std::string("NEWDATA") + program.extension;
      write_file_bytes(target, "");
      chmod(target.c_str(), 0666);
      std::string result = run_in_child(
          program, [&] { return c.prepare(program); }, target);
      if (result == "skipped") {
        skipped = c.what;
        continue;
      }
      EXPECT_EQ(result, "0||" + std::to_string(2 * program.new_length));
      EXPECT_EQ(file_bytes(program.source), old_bytes);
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
      // Opened without waiting for a writer; a file without a length is no record file.
      {"a FIFO", [](const char* source) { mkfifo(source, 0644); }, "Error 51  at pgm-ctr: 150"},
  };
  for (const Program& program : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name) + ", " + c.what);
      TempDir dir;
      c.make(program.source);
      std::string result = result_in_child(as_user_held_by_modes, [&] {
        Ending ending = run_program(program, {"NEWDATA", "2"});
        return std::to_string(ending.status) + "|" + ending.error_line;
      });
      ASSERT_NE(result, "skipped") << "root here cannot become the user nobody";
      EXPECT_EQ(result, "1|" + std::string(c.line));
      EXPECT_FALSE(file_exists(std::string("NEWDATA") + program.extension));
    }
  }
}

// However the target's name reaches the old file (a symbolic link, a hard link, a link
// met on the way), the target is the old file: the run is refused at the target's open,
// standard error names both, and not a byte of the old file changes.
TEST(RunFiles, ATargetThatIsTheOldFileIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::function<void(const char* source, const std::string& target)> link;
    const char* typed;
    const char* opened;  // the target's name as it reached the file system
  };
  const Case cases[] = {
      {"a symbolic link",
       [](const char* source, const std::string& target) { symlink(source, target.c_str()); },
       "NEWDATA", "NEWDATA"},
      {"a hard link",
       [](const char* source, const std::string& target) { link(source, target.c_str()); },
       "newdata", "NEWDATA"},
      {"a directory link on the way",
       [](const char* source, const std::string& target) {
         symlink(".", "HERE");
         symlink((std::string("HERE/") + source).c_str(), target.c_str());
       },
       "here/new", "HERE/NEW"},
  };
  for (const Program& program : PROGRAMS) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(program.name) + ", " + c.what);
      TempDir dir;
      std::string old_bytes(static_cast<std::size_t>(3 * program.old_length), 'x');
      write_file_bytes(program.source, old_bytes);
      std::string target = std::string(c.opened) + program.extension;
      c.link(program.source, target);
      Ending ending = run_program(program, {c.typed, "3"});
      EXPECT_EQ(ending.status, EXIT_STATUS_FAILED);
      EXPECT_EQ(ending.error_line, "Error 55  at pgm-ctr: 160");
      EXPECT_EQ(ending.explained,
                std::vector<std::string>{"program: error 55 (file already open) at 160: cannot "
                                         "open " +
                                         target + ": it is the same file as " + program.source});
      EXPECT_EQ(file_bytes(program.source), old_bytes);
    }
  }
}

}  // namespace
