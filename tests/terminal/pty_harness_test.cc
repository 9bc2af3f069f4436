// The harness itself, on a shell command: cells, colours, typing, exit status, modes.
#include "support/pty_harness.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

// Runs short /bin/sh scripts on a pty and checks the screen, modes and exit status the session
// reports, each time after waiting for text, a stop or the exit.
PtySessionPtr run_shell(const std::string& script) { return pty_start({"/bin/sh", "-c", script}); }

TEST(PtyHarness, ReadsCellsColoursAndTheExitStatus) {
  auto session = run_shell(
      "printf '\\033[2;3H\\033[0;38;2;170;85;0;44mA\\342\\225\\224\\033[0;5;91mB'; exit 3");
  ASSERT_EQ(pty_wait_exit(*session), 3);
  // Rows and columns count from 1, and the three UTF-8 bytes of the box character fill one cell,
  // so B lands in column 5.
  EXPECT_EQ(pty_row_text(*session, 2), "  A╔B");
  PtyCell a = pty_cell(*session, 2, 3);
  EXPECT_EQ(a.foreground, (PtyColour{170, 85, 0}));
  EXPECT_EQ(a.background_index, 4);
  EXPECT_FALSE(a.blink);
  PtyCell b = pty_cell(*session, 2, 5);
  // Code 91 is bright red, 8 + 1 = 9; the 0 before it drops A's blue background.
  EXPECT_EQ(b.foreground_index, 9);
  EXPECT_TRUE(b.default_background);
  EXPECT_TRUE(b.blink);
  EXPECT_EQ(pty_cursor_row(*session), 2);
  EXPECT_EQ(pty_cursor_column(*session), 6);
}

TEST(PtyHarness, TypedKeysReachTheChildAndChangedModesShow) {
  auto session = run_shell("stty -echo -icanon; echo ready; read line; echo \"got $line\"; exit 0");
  // Printed after stty has run, so the typed line is not echoed into row 2.
  ASSERT_TRUE(pty_wait_for_text(*session, 1, "ready"));
  pty_send(*session, "abc\n");
  ASSERT_TRUE(pty_wait_for_text(*session, 2, "got abc")) << pty_screen_text(*session);
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_FALSE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
}

TEST(PtyHarness, ReportsADeathBySignalAndAStop) {
  auto session = run_shell("kill -STOP $$; exit 0");
  ASSERT_TRUE(pty_wait_stopped(*session));
  // SIGKILL ends even a stopped process, so exit 0 is not reached: 128 + 9 = 137.
  pty_signal(*session, SIGKILL);
  EXPECT_EQ(pty_wait_exit(*session), 128 + SIGKILL);
}

// A program run as the user nobody may lie where nobody cannot reach it, as a build tree
// in root's home directory of mode 0700 does: nobody runs a copy of it all the same.
TEST(PtyHarness, RunsAProgramAsNobodyFromADirectoryShutToNobody) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can run a program as the user nobody";
  TempDir dir;
  ASSERT_EQ(mkdir("shut", 0700), 0);
  std::filesystem::copy_file("/bin/sh", "shut/sh");
  PtyOptions options;
  options.run_as_nobody = true;
  auto session =
      pty_start({dir.path + "/shut/sh", "-c", "test \"$(id -u)\" = 65534 && exit 5"}, options);
  EXPECT_EQ(pty_wait_exit(*session), 5);
}

}  // namespace
