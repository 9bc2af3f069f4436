// The file layer's open of a file to be written: an existing file is opened as it is, a
// missing one is created, and only a file that the open itself made counts as created,
// whatever appears under the name while it opens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/file_io.h"
#include "support/temp_dir.h"
#include "support/traced_open.h"

namespace {

// `open` run in a child that this process traces: when the child is about to make its
// first creating open (O_CREAT) of `name`, `plant` runs, in the gap between an open that
// found no file and the one that creates it. What `open` returns comes back, after
// "planted: " when the plant ran.
std::string open_with_a_plant(const std::string& name, const std::function<void()>& plant,
                              const std::function<std::string()>& open) {
  TracedRun traced =
      run_traced_at_creating_open([&name](const std::string& opened) { return opened == name; },
                                  [&plant](pid_t) { plant(); }, open);
  return (traced.acted ? "planted: " : "") + traced.output;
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
