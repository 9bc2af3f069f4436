// show_records' reading: whole records in order across many refills of its buffer, a
// partial record at the end counted and left out, read errors kept with their reason,
// the file kept from programs started later.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "show/record_source.h"
#include "support/temp_dir.h"

namespace {

// Record n of a test file: its bytes all hold n, so a record out of place shows.
std::string numbered_records(std::size_t record_length, int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) bytes.append(record_length, static_cast<char>(n % 251));
  return bytes;
}

struct Read {
  std::uint64_t records = 0;
  std::size_t partial_bytes = 0;
  int error = 0;
  bool in_order = true;
};

Read read_all(const std::string& path, std::size_t record_length) {
  RecordSource source = open_record_source(path, record_length);
  Read read;
  while (std::optional<TextView> record = next_record(source)) {
    std::string expected(record_length, static_cast<char>(source.records % 251));
    if (*record != expected) read.in_order = false;
  }
  read.records = source.records;
  read.partial_bytes = source.partial_bytes;
  read.error = source.error;
  close_record_source(source);
  return read;
}

TEST(ShowSource, WholeRecordsComeInOrderAndAPartialOneIsCounted) {
  TempDir dir;
  struct Case {
    std::size_t record_length;
    int records;
    std::size_t extra;
  } cases[] = {
      {256, 0, 0},      {256, 0, 17},   {256, 1, 0},    {256, 3000, 255},
      {150, 5000, 149}, {125, 2200, 1}, {128, 2048, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " of " + std::to_string(c.record_length));
    write_file_bytes("f", numbered_records(c.record_length, c.records) + std::string(c.extra, 'x'));
    Read read = read_all("f", c.record_length);
    EXPECT_EQ(read.records, static_cast<std::uint64_t>(c.records));
    EXPECT_EQ(read.partial_bytes, c.extra);
    EXPECT_EQ(read.error, 0);
    EXPECT_TRUE(read.in_order);
  }
}

TEST(ShowSource, FailuresKeepTheirReason) {
  TempDir dir;
  EXPECT_EQ(open_record_source("missing", 256).error, ENOENT);
  std::filesystem::create_directory("folder");
  Read read = read_all("folder", 256);
  EXPECT_EQ(read.error, EISDIR);
  EXPECT_EQ(read.records, 0u);
  EXPECT_EQ(read.partial_bytes, 0u);
}

// A program started while the file is open (a pager, a shell escape) does not get it.
TEST(ShowSource, TheFileIsClosedOnExec) {
  TempDir dir;
  write_file_bytes("f", "");
  RecordSource source = open_record_source("f", 256);
  ASSERT_GE(source.handle, 0);
  EXPECT_NE(::fcntl(source.handle, F_GETFD) & FD_CLOEXEC, 0);
  close_record_source(source);
}

}  // namespace
