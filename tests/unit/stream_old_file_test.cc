// An old file without positions or a length, a FIFO or a device, converts with a count:
// its records are read in their order, those after its end are zero bytes as after the
// end of a regular file, and a break ends a run that waits for its writer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <string>
#include <thread>

#include "support/process_run.h"
#include "support/temp_dir.h"

namespace {

std::string without_seconds(const std::string& lines) {
  return std::regex_replace(lines, std::regex(R"( in [0-9]+\.[0-9]{2} s)"), " in T s");
}

ProcessRun convert(const std::string& count, const std::string& target) {
  return run_process(
      {PERSON_CONVERT_PATH, "--batch", "--past-end", "--name", target, "--count", count}, "");
}

// A writer that comes a moment after the run has opened the FIFO and sends `bytes` in
// pieces smaller than a record.
pid_t write_fifo_later(const std::string& fifo, const std::string& bytes) {
  pid_t writer = fork();
  if (writer == 0) {
    usleep(200 * 1000);
    FILE* out = std::fopen(fifo.c_str(), "w");
    if (out == nullptr) _exit(1);
    for (std::size_t at = 0; at < bytes.size(); at += 100) {
      std::fwrite(bytes.data() + at, 1, std::min<std::size_t>(100, bytes.size() - at), out);
      std::fflush(out);
      usleep(1000);
    }
    _exit(std::fclose(out) == 0 ? 0 : 1);
  }
  return writer;
}

TEST(StreamOldFile, AFifoConvertsAsTheRegularFileOfItsBytes) {
  TempDir dir;
  ProcessRun made = run_process(
      {MAKE_SAMPLE_FILES_PATH, "--records", "5", "--directory", dir.path, "--force"}, "");
  ASSERT_EQ(made.status, 0) << made.err;
  // Five records and a partial sixth: two records past its end at a count of 8.
  const std::string bytes = file_bytes("PERSFILE") + "PART";
  write_file_bytes("PERSFILE", bytes);
  ProcessRun regular = convert("8", "REG");
  ASSERT_EQ(regular.status, 0) << regular.err;

  std::remove("PERSFILE");
  ASSERT_EQ(mkfifo("PERSFILE", 0644), 0);
  pid_t writer = write_fifo_later("PERSFILE", bytes);
  ProcessRun fifo = convert("8", "REG");
  EXPECT_EQ(wait_for_exit(writer), 0);
  EXPECT_EQ(fifo.status, 0) << fifo.err;
  EXPECT_EQ(without_seconds(fifo.err), without_seconds(regular.err));
  EXPECT_NE(fifo.err.find("records 6 to 8 were past the end of PERSFILE (5 records and 4 bytes)"),
            std::string::npos)
      << fifo.err;
  EXPECT_EQ(file_bytes("REG.PER").size(), 8u * 150);

  // A count below what the FIFO holds reads only its records.
  std::string target = file_bytes("REG.PER");
  std::remove("REG.PER");
  writer = write_fifo_later("PERSFILE", bytes);
  ProcessRun fewer = convert("3", "REG");
  EXPECT_EQ(fewer.status, 0) << fewer.err;
  EXPECT_EQ(file_bytes("REG.PER"), target.substr(0, 3 * 150));
  kill(writer, SIGKILL);
  wait_for_exit(writer);
}

TEST(StreamOldFile, ADeviceConvertsItsBytes) {
  TempDir dir;
  ASSERT_EQ(symlink("/dev/zero", "PERSFILE"), 0);
  ProcessRun device = convert("3", "DEV");
  EXPECT_EQ(device.status, 0) << device.err;
  EXPECT_EQ(without_seconds(device.err),
            "person_convert: 3 records converted into DEV.PER (450 bytes) in T s\n");
  const std::string from_device = file_bytes("DEV.PER");

  std::remove("PERSFILE");
  write_file_bytes("PERSFILE", std::string(3 * 256, '\0'));
  ASSERT_EQ(convert("3", "REG").status, 0);
  EXPECT_EQ(from_device, file_bytes("REG.PER"));
}

// A run that waits for a writer that sends nothing is ended by a signal as any run is.
TEST(StreamOldFile, ASignalEndsARunThatWaitsForItsFifo) {
  TempDir dir;
  ASSERT_EQ(mkfifo("PERSFILE", 0644), 0);
  pid_t writer = fork();
  if (writer == 0) {
    FILE* held = std::fopen("PERSFILE", "w");
    sleep(30);
    _exit(held == nullptr ? 1 : 0);
  }
  pid_t run = fork();
  if (run == 0) {
    freopen("/dev/null", "r", stdin);
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execl(PERSON_CONVERT_PATH, PERSON_CONVERT_PATH, "--batch", "--name", "W", "--count", "2",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(run, SIGTERM);
  int status = -1;
  for (int tries = 0; tries < 100; ++tries) {
    int wait_status = 0;
    if (waitpid(run, &wait_status, WNOHANG) == run) {
      status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (status < 0) {
    kill(run, SIGKILL);
    wait_for_exit(run);
  }
  kill(writer, SIGKILL);
  wait_for_exit(writer);
  EXPECT_EQ(status, 143);
}

}  // namespace
