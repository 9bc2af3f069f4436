// File-system faults met for real by the record files, each with its error number: full
// disks and file-size limits (no torn record), permissions, missing paths, open-file
// limits, devices and read-only media.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>

#include "errors/failures.h"
#include "platform/file_fault_seam.h"
#include "platform/file_io.h"
#include "records/record_file.h"
#include "support/in_child.h"
#include "support/temp_dir.h"
#include "support/thrown.h"

namespace {

void open_target(const std::string& name) { open_record_file(name, "R", 2, 150); }

// Writes records 1 to `count` of 150 bytes, record r filled with the letter 'a' + r - 1.
void write_lettered_records(const std::string& name, int count) {
  MappedField field;
  open_target(name);
  begin_field_map(2);
  map_field(150, field);
  for (int r = 1; r <= count; ++r) {
    assign_field_left(field, std::string(150, static_cast<char>('a' + r - 1)));
    write_record(2, r);
  }
  close_record_file(2);
}

std::string lettered_records(int count) {
  std::string bytes;
  for (int r = 1; r <= count; ++r) bytes += std::string(150, static_cast<char>('a' + r - 1));
  return bytes;
}

void make_socket(const char* name) {
  int handle = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", name);
  ASSERT_EQ(bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(handle);
}

// The start-up ignores the signal of the limit, which would end the run otherwise.
bool limit_file_size(rlim_t bytes) {
  ignore_file_size_signal();
  rlimit limit{bytes, bytes};
  return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

}  // namespace

TEST(RecordFaults, FullDiskIsError61) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/full", "FULL.PER"), 0);
  EXPECT_EQ(raised_error([] { write_lettered_records("full.per", 1); }), 61);
}

// The write that meets the limit stores part of its record first: over a new file that
// part is cut off, over an existing one the old bytes under it are put back as well.
TEST(RecordFaults, FileSizeLimitLeavesTheTargetAsBeforeTheFailedWrite) {
  struct Case {
    std::string old_bytes;
    rlim_t limit;
    int records;
    std::string after;
  };
  const Case cases[] = {
      {"", 450, 4, lettered_records(3)},
      {"", 500, 4, lettered_records(3)},
      {std::string(100, 'Z'), 120, 1, std::string(100, 'Z')},
      {std::string(520, 'Z'), 560, 4, lettered_records(3) + std::string(70, 'Z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.old_bytes.size() << " old bytes, limit " << c.limit);
    TempDir dir;
    if (!c.old_bytes.empty()) write_file_bytes("LIMIT.PER", c.old_bytes);
    EXPECT_EQ(raised_error_in_child([&] { return limit_file_size(c.limit); },
                                    [&] { write_lettered_records("limit.per", c.records); }),
              "error 61");
    EXPECT_EQ(file_bytes("LIMIT.PER"), c.after);
  }
}

// After a failed write the length is the file's own again: the length before the write
// when the added bytes are cut off, the system's answer when the cut fails as well.
TEST(RecordFaults, LengthAfterAFailedWriteIsWhatTheFileHolds) {
  for (bool cut_fails : {false, true}) {
    SCOPED_TRACE(cut_fails ? "the cut fails" : "the cut works");
    TempDir dir;
    std::string result =
        result_in_child([] { return limit_file_size(500); },
                        [&] {
                          if (cut_fails)
                            arm_file_fault({.call = FileCall::CUT, .nth = 1, .system_error = EIO});
                          std::int64_t length = -1;
                          int error = raised_error([&] {
                            try {
                              write_lettered_records("limit.per", 4);
                            } catch (const RunError&) {
                              length = file_length(2);
                              throw;
                            }
                          });
                          disarm_file_fault();
                          return std::to_string(error) + "|" + std::to_string(length) + "|" +
                                 std::to_string(file_bytes("LIMIT.PER").size());
                        });
    EXPECT_EQ(result, cut_fails ? "61|500|500" : "61|450|450");
  }
}

// A tmpfs of four pages, full but for the rest of the target's last page: the record
// that crosses into the next page stores what fits, then finds no space.
TEST(RecordFaults, FullFileSystemInsideARecordLeavesTheOldBytes) {
  TempDir dir;
  mkdir("FULL", 0755);
  auto mount_full_tmpfs = [] {
    if (!own_mount_namespace() || mount("none", "FULL", "tmpfs", 0, "size=16k") != 0) {
      return false;
    }
    write_file_bytes("FULL/OLD.PER", std::string(4090, 'Z'));
    int filler = open("FULL/FILLER", O_WRONLY | O_CREAT, 0644);
    const std::string page(4096, 'f');
    while (write(filler, page.data(), page.size()) > 0) {
    }
    close(filler);
    return true;
  };
  std::string result = result_in_child(mount_full_tmpfs, [] {
    int error = raised_error([] { write_lettered_records("full/old.per", 28); });
    return std::to_string(error) + "|" + file_bytes("FULL/OLD.PER");
  });
  if (result == "skipped") GTEST_SKIP() << "cannot mount a tmpfs of its own here (needs root)";
  EXPECT_EQ(result, "61|" + lettered_records(27) + std::string(40, 'Z'));
}

TEST(RecordFaults, OpenFailuresMapToTheirErrorNumbers) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* name;
    int error;
  };
  const Case cases[] = {
      {"missing directory", [] {}, "nodir/new.per", 76},
      {"file used as a directory", [] { write_file_bytes("PLAIN", ""); }, "plain/new.per", 76},
      {"directory as the name", [] { mkdir("SUB", 0755); }, "sub", 75},
      {"socket", [] { make_socket("SOCK"); }, "sock", 71},
      {"symbolic link loop", [] { symlink("LOOP", "LOOP"); }, "loop", 51},
      {"link to a name too long", [] { symlink(std::string(300, 'x').c_str(), "LONG"); }, "long",
       76},
  };
  for (const Case& c : cases) {
    TempDir dir;
    c.setup();
    EXPECT_EQ(raised_error([&] { open_target(c.name); }), c.error) << c.what;
  }
}

// Permissions do not hold root back, so root becomes the user nobody, for whom the file
// and the directory are read-only; anyone else is held back by the modes as the owner.
TEST(RecordFaults, NoPermissionIsError75) {
  TempDir dir;
  write_file_bytes("RO.PER", "old!");
  chmod("RO.PER", 0444);
  mkdir("LOCKED", 0555);
  auto without_write_permission = [] { return geteuid() != 0 || drop_to_nobody(); };
  for (const char* name : {"ro.per", "locked/new.per"}) {
    std::string result =
        raised_error_in_child(without_write_permission, [&] { open_target(name); });
    if (result == "skipped") GTEST_SKIP() << "root here cannot become the user nobody";
    EXPECT_EQ(result, "error 75") << name;
  }
  EXPECT_EQ(file_bytes("RO.PER"), "old!");
  EXPECT_FALSE(file_exists("LOCKED/NEW.PER"));
}

// A file that is sealed against growing refuses the write that would extend it (EPERM),
// which is an access refusal like a missing permission; nothing of the record is kept.
TEST(RecordFaults, WriteRefusedByTheFileIsError75) {
  TempDir dir;
  int sealed = memfd_create("sealed", MFD_ALLOW_SEALING);
  ASSERT_GE(sealed, 0);
  ASSERT_EQ(fcntl(sealed, F_ADD_SEALS, F_SEAL_GROW), 0);
  ASSERT_EQ(symlink(("/proc/self/fd/" + std::to_string(sealed)).c_str(), "SEALED.PER"), 0);
  EXPECT_EQ(raised_error([] { write_lettered_records("sealed.per", 1); }), 75);
  EXPECT_EQ(lseek(sealed, 0, SEEK_END), 0);
  close(sealed);
}

TEST(RecordFaults, TooManyOpenFilesIsError67) {
  TempDir dir;
  auto limit_to_open_files = [] {
    int lowest_free = dup(0);
    close(lowest_free);
    rlimit limit{static_cast<rlim_t>(lowest_free), static_cast<rlim_t>(lowest_free)};
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
  };
  EXPECT_EQ(raised_error_in_child(limit_to_open_files, [] { open_target("many.per"); }),
            "error 67");
}

TEST(RecordFaults, ReadOnlyMediumIsError70) {
  TempDir dir;
  mkdir("RO", 0755);
  auto mount_read_only = [] {
    return own_mount_namespace() && mount("none", "RO", "tmpfs", MS_RDONLY, nullptr) == 0;
  };
  std::string result = raised_error_in_child(mount_read_only, [] { open_target("ro/new.per"); });
  if (result == "skipped") GTEST_SKIP() << "cannot mount a tmpfs of its own here (needs root)";
  EXPECT_EQ(result, "error 70");
}

// A terminal behind a file's name never becomes the program's controlling terminal, for
// a file only read nor for one written: a session without one still has none after the
// open (only read, a terminal is read in order; to be written, having no length, it is
// refused with error 51).
TEST(RecordFaults, ATerminalOpenedAsAFileIsNotTakenAsTheControllingTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  std::string terminal = ptsname(master);
  for (FileAccess access : {FileAccess::READ_ONLY, FileAccess::READ_WRITE}) {
    SCOPED_TRACE(access == FileAccess::READ_ONLY ? "only read" : "read and written");
    TempDir dir;
    ASSERT_EQ(symlink(terminal.c_str(), "TTY.PER"), 0);
    std::string result = result_in_child(
        [] { return setsid() >= 0; },
        [&] {
          int error = raised_error([&] { open_record_file("tty.per", "R", 1, 150, access); });
          int controlling = open("/dev/tty", O_RDWR | O_NOCTTY);
          return std::to_string(error) + (controlling >= 0 ? " with" : " without") +
                 " a controlling terminal";
        });
    EXPECT_EQ(result, std::string(access == FileAccess::READ_ONLY ? "0" : "51") +
                          " without a controlling terminal");
  }
  close(master);
}
