// make demo on a terminal, broken off with Ctrl-C as its hint suggests: before the
// program starts and while it runs. Either way the demo ends with its own line, make
// adds no error of its own, and the terminal is left in the modes it had.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

// The directory that holds the programs of this build.
std::string programs_directory() { return CONVERTERS_DIR; }

// make demo in `dir` with the programs of this build, taken as built; the sample files
// already there unless `writing_files`. On a terminal of `rows` rows.
PtySessionPtr start_demo(const TempDir& dir, bool writing_files = false, int rows = 25) {
  PtyOptions options;
  options.rows = rows;
  options.working_directory = dir.path;
  // A make that runs the tests must not hand its own job server to this one.
  options.unset_environment = {"MAKEFLAGS", "MFLAGS", "MAKELEVEL"};
  std::string make = "exec make -f '" + std::string(SOURCE_DIR) + "/mk/demo.mk' -o programs " +
                     (writing_files ? "" : "-o demo-files ") + "demo DEMO_PROGRAMS='" +
                     programs_directory() + "'";
  return pty_start({"/bin/sh", "-c", make}, options);
}

TEST(Demo, CtrlCEndsItWithTheDemosOwnLineAndNoErrorFromMake) {
  struct Case {
    const char* name;
    bool program_started;
    const char* last_line;
    int status;  // of make
  } cases[] = {
      // A key there: make never sees a signal.
      {"at the hint", false, "demo: person_convert was not started", 0},
      // make itself ends on the signal, as a shell expects of what Ctrl-C ended.
      {"at the program's prompt", true, "demo: person_convert ended with status 130;", 130},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::filesystem::create_directory("demo");
    write_file_bytes("demo/persfile", "");
    PtySessionPtr session = start_demo(dir);
    ASSERT_TRUE(pty_wait_for(*session, [](const PtySession& s) {
      return pty_screen_text(s).find("Press Enter to start.") != std::string::npos;
    })) << pty_screen_text(*session);
    if (c.program_started) {
      pty_send(*session, "\r");
      ASSERT_TRUE(pty_wait_for_text(*session, 10, "ENTER TARGET FILE NAME :"))
          << pty_screen_text(*session);
    }
    pty_send(*session, "\x03");
    EXPECT_EQ(pty_wait_exit(*session), c.status) << pty_output(*session);
    EXPECT_NE(pty_output(*session).find(c.last_line), std::string::npos) << pty_output(*session);
    EXPECT_EQ(pty_output(*session).find("make:"), std::string::npos) << pty_output(*session);
    EXPECT_TRUE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
  }
}

// A terminal too small is refused before the sample files (115 MB of them) are written,
// not only when the program would start.
TEST(Demo, ATerminalTooSmallIsRefusedBeforeTheSampleFilesAreWritten) {
  TempDir dir;
  // A stand-in for the sample file writer, which notes that it ran.
  std::filesystem::create_directories("build/release/tools");
  write_file_bytes("build/release/tools/make_sample_files",
                   "#!/bin/sh\nmkdir -p demo && echo written >demo/ran\n");
  chmod("build/release/tools/make_sample_files", 0755);
  PtySessionPtr session = start_demo(dir, true, 24);
  EXPECT_NE(pty_wait_exit(*session), 0);
  EXPECT_NE(pty_output(*session).find("demo: person_convert needs a terminal of 80 x 25 or more; "
                                      "this one is 80 x 24"),
            std::string::npos)
      << pty_output(*session);
  EXPECT_FALSE(file_exists("demo/ran")) << pty_output(*session);
}

}  // namespace
