// The program frame: exit statuses, the error line, pending numeric errors, the break.
#include "frame/frame.h"

#include <gtest/gtest.h>

#include "support/scripted_console.h"

TEST(Frame, NormalEndGivesTheConsoleBackWithStatusZero) {
  ScriptedConsole console;
  EXPECT_EQ(run_scripted(console, [] {}), EXIT_STATUS_NORMAL);
  EXPECT_TRUE(console.given_back);
}
