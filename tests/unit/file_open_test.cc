// The file layer's open of a file to be written: an existing file is opened as it is, a
// missing one is created, and only a file that the open itself made counts as created,
// whatever appears under the name while it opens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace {

// The text at `address` in the traced process `child`, up to its zero byte.
std::string text_in(pid_t child, unsigned long long address) {
  std::string text;
  for (;;) {
    errno = 0;
    long word = ptrace(PTRACE_PEEKDATA, child, address + text.size(), nullptr);
    if (errno != 0) return text;
    for (std::size_t i = 0; i < sizeof word; ++i) {
      char c = static_cast<char>((static_cast<unsigned long>(word) >> (8 * i)) & 0xFF);
      if (c == '\0') return text;
      text += c;
    }
  }
}

// `open` run in a child that this process traces: when the child is about to make its
// first creating open (O_CREAT) of `name`, `plant` runs, in the gap between an open that
// found no file and the one that creates it. What `open` returns comes back, after
// "planted: " when the plant ran.
std::string open_with_a_plant(const std::string& name, const std::function<void()>& plant,
                              const std::function<std::string()>& open) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(2);
    raise(SIGSTOP);
    std::string result = open();
    _exit(write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size())
              ? 0
              : 1);
  }
  close(channel[1]);
  int status = 0;
  waitpid(child, &status, 0);
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  bool planted = false;
  int passed_on = 0;
  while (ptrace(PTRACE_SYSCALL, child, nullptr, passed_on) == 0 &&
         waitpid(child, &status, 0) == child && WIFSTOPPED(status)) {
    passed_on = 0;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      passed_on = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info call{};
    if (planted || ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof call, &call) <= 0 ||
        call.op != PTRACE_SYSCALL_INFO_ENTRY || call.entry.nr != SYS_openat ||
        (call.entry.args[2] & O_CREAT) == 0 || text_in(child, call.entry.args[1]) != name) {
      continue;
    }
    plant();
    planted = true;
  }
  std::string result;
  char buffer[256];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, got);
  close(channel[0]);
  waitpid(child, nullptr, 0);
  return (planted ? "planted: " : "") + result;
}

FileIdentity identity_of(const std::string& path) {
  FileIdentity identity;
  identify_path(path, identity);
  return identity;
}

// A file or a symbolic link that appears under the name after the open found none is
// opened as the existing file it is, with its bytes, and not taken for one the run
// created; a link to a missing file has the file created where it leads.
TEST(FileOpen, OnlyAFileTheOpenMadeCountsAsCreated) {
  struct Case {
    const char* what;
    std::function<void()> plant;  // in the gap between the two opens; null: none
    const char* opened;           // the file the open must have opened
    const char* expected;
  };
  const Case cases[] = {
      {"a file planted", [] { write_file_bytes("NEW.PER", "planted"); }, "NEW.PER",
       "planted: existing, 7 bytes"},
      {"a symbolic link planted", [] { symlink("OTHER.PER", "NEW.PER"); }, "OTHER.PER",
       "planted: existing, 5 bytes"},
      {"nothing planted", nullptr, "NEW.PER", "planted: created, 0 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file_bytes("OTHER.PER", "other");
    std::string result = open_with_a_plant(
        "NEW.PER", c.plant ? c.plant : [] {},
        [] {
          OpenedFile opened = open_path("NEW.PER", FileAccess::READ_WRITE);
          std::uint64_t size = 0;
          file_size(opened.handle, size);
          bool same = opened.identity == identity_of("NEW.PER");
          return std::string(opened.created ? "created" : "existing") + ", " +
                 std::to_string(size) + " bytes" + (same ? "" : " of another file");
        });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(identity_of("NEW.PER"), identity_of(c.opened));
  }
}

// A symbolic link to a file that is not there yet is a name with nothing behind it: the
// file is created where the link leads, and counts as created.
TEST(FileOpen, ALinkToAMissingFileCreatesItWhereTheLinkLeads) {
  TempDir dir;
  ASSERT_EQ(mkdir("OUT", 0755), 0);
  ASSERT_EQ(symlink("OUT/REAL.PER", "NEW.PER"), 0);
  ASSERT_EQ(symlink("../NOWHERE/X.PER", "OUT/LOST.PER"), 0);
  OpenedFile opened = open_path("NEW.PER", FileAccess::READ_WRITE);
  EXPECT_TRUE(opened.created);
  EXPECT_TRUE(file_exists("OUT/REAL.PER"));
  EXPECT_EQ(opened.identity, identity_of("OUT/REAL.PER"));
  close_file(opened.handle);
  // Read against the link's own directory; a missing directory there is a missing path.
  OpenedFile lost = open_path("OUT/LOST.PER", FileAccess::READ_WRITE);
  EXPECT_EQ(lost.status.fault, FileFault::PATH_NOT_FOUND);
}

}  // namespace
