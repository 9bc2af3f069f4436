// The whole-file replacement that a run's report is written with: a signal that would end
// the process while the temporary exists waits until the new file is in place.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "support/temp_dir.h"
#include "support/traced_open.h"

namespace {

// SIGTERM sent as the temporary is about to be made: the process ends by it, with the new
// file whole under its name and nothing else beside it.
TEST(FileReplace, AnEndingSignalWhileTheTemporaryExistsLeavesOnlyTheNewFile) {
  TempDir dir;
  write_file_bytes("REPORT.json", "old");
  TracedRun traced = run_traced_at_creating_open(
      [](const std::string& name) { return name.rfind("REPORT.json.tmp-", 0) == 0; },
      [](pid_t child) { kill(child, SIGTERM); },
      [] {
        std::signal(SIGTERM, SIG_DFL);
        return std::to_string(replace_file_with("REPORT.json", "new"));
      });
  EXPECT_TRUE(traced.acted);
  EXPECT_TRUE(WIFSIGNALED(traced.wait_status) && WTERMSIG(traced.wait_status) == SIGTERM)
      << "wait status " << traced.wait_status << ", output " << traced.output;
  EXPECT_EQ(file_bytes("REPORT.json"), "new");
  EXPECT_EQ(directory_entries("."), std::vector<std::string>{"REPORT.json"});
}

}  // namespace
