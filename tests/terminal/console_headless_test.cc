// The console without a terminal: keys from a pipe or a file, the final screen as text,
// and the mixes of a terminal on one side and a pipe or file on the other.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_harness.h"
#include "support/temp_dir.h"

namespace {

const std::string FRAME_SIDE = "         ║" + std::string(59, ' ') + "║";

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

std::string framed(const std::string& inside) {
  return "         ║" + inside + std::string(59 - inside.size(), ' ') + "║";
}

// The probe's final screen as text after the line `typed` was entered.
std::string final_screen(const std::string& typed) {
  std::string text = "\n\n\n\n";
  text +=
      "         ╔" + repeat("═", 14) + "[  PERSON CONVERSION PROGRAM  ]" + repeat("═", 14) + "╗\n";
  for (int row = 6; row <= 9; ++row) text += FRAME_SIDE + "\n";
  text += framed(" ENTER TARGET FILE NAME : " + typed) + "\n";
  text += FRAME_SIDE + "\n";
  text += framed(" TYPED:" + typed) + "\n";
  for (int row = 13; row <= 19; ++row) text += FRAME_SIDE + "\n";
  text += "         ╚" + repeat("═", 59) + "╝\n";
  return text;
}

TEST(ConsoleHeadless, KeysFromAPipeAndTheFinalScreenAsText) {
  TempDir dir;
  PtySessionPtr session = pty_start(
      {"/bin/sh", "-c", std::string("printf 'abc\\r\\n' | ") + CONSOLE_PROBE_PATH + " >out.txt"});
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_EQ(file_bytes("out.txt"), final_screen("abc"));
  // Nothing drawn on the terminal beside: only the line that ends the run.
  EXPECT_EQ(pty_output(*session), "console_probe: nothing was converted\r\n");
}

struct InputCase {
  const char* name;
  std::string input;
  int status;
  std::string prompt_row;  // row 10 of the text, from column 12
};

TEST(ConsoleHeadless, TheEndOfInputAtAPromptEndsLikeTheBreakKey) {
  const InputCase cases[] = {
      {"empty input", "", 130, "ENTER TARGET FILE NAME :"},
      {"a line without Enter", "ab", 130, "ENTER TARGET FILE NAME : ab"},
      {"Escape at the very end", "ab\x1b", 130, "ENTER TARGET FILE NAME :"},
      {"Escape followed by more", "ab\x1bz\n", 0, "ENTER TARGET FILE NAME : z"},
  };
  for (const InputCase& c : cases) {
    TempDir dir;
    write_file_bytes("in.txt", c.input);
    PtyOptions options;
    options.stdin_file = dir.path + "/in.txt";
    options.stdout_file = dir.path + "/out.txt";
    PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH}, options);
    EXPECT_EQ(pty_wait_exit(*session), c.status) << c.name;
    std::string text = file_bytes("out.txt");
    EXPECT_NE(text.find(framed(" " + c.prompt_row) + "\n"), std::string::npos) << c.name << "\n"
                                                                               << text;
  }
}

TEST(ConsoleHeadless, KeysFromAFileWithTheScreenOnATerminal) {
  TempDir dir;
  write_file_bytes("in.txt", "abc\n");
  PtyOptions options;
  options.stdin_file = dir.path + "/in.txt";
  PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH}, options);
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_NE(pty_row_text(*session, 12).find("TYPED:abc"), std::string::npos)
      << pty_screen_text(*session);
  EXPECT_TRUE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
}

TEST(ConsoleHeadless, KeysFromATerminalWithTheScreenToAFile) {
  TempDir dir;
  PtyOptions options;
  options.stdout_file = dir.path + "/out.txt";
  PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH}, options);
  // Typed keys are not echoed: the program's own mode is on once the modes change.
  ASSERT_TRUE(pty_wait_for(
      *session, [](const PtySession& s) { return (pty_modes_now(s).c_lflag & ECHO) == 0; }));
  pty_send(*session, "abc\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_EQ(file_bytes(dir.path + "/out.txt"), final_screen("abc"));
  EXPECT_EQ(pty_output(*session), "console_probe: nothing was converted\r\n");
  EXPECT_TRUE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
}

}  // namespace
