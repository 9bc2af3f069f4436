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
  std::string typed_row;   // row 12, the line as it came back; empty when none did
};

// The end of the input at a key wait ends the run like the break key; a last line
// without its line end is typed first, and a byte order mark before it is no key. A
// pipe cannot be timed: its Escape is the Escape key.
TEST(ConsoleHeadless, TheEndOfPipedInput) {
  const InputCase cases[] = {
      {"empty input", "", 130, "ENTER TARGET FILE NAME :", ""},
      {"a line without its line end", "ab", 0, "ENTER TARGET FILE NAME : ab", "TYPED:ab"},
      {"Escape at the very end", "ab\x1b", 0, "ENTER TARGET FILE NAME :", "TYPED:"},
      {"Escape erases the line and the letter after it is a key of its own", "ab\x1bz\n", 0,
       "ENTER TARGET FILE NAME : z", "TYPED:z"},
      {"a byte order mark",
       "\xef\xbb\xbf"
       "ab\n",
       0, "ENTER TARGET FILE NAME : ab", "TYPED:ab"},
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
    std::string typed = c.typed_row.empty() ? FRAME_SIDE : framed(" " + c.typed_row);
    EXPECT_NE(text.find(framed(" " + c.prompt_row) + "\n" + FRAME_SIDE + "\n" + typed + "\n"),
              std::string::npos)
        << c.name << "\n"
        << text;
  }
}

// The run ends without clearing: the whole screen is blue, so the end scrolls it up one
// row to leave the cursor below it, and the line that explains the end one more.
TEST(ConsoleHeadless, KeysFromAFileWithTheScreenOnATerminal) {
  TempDir dir;
  write_file_bytes("in.txt", "abc\n");
  PtyOptions options;
  options.stdin_file = dir.path + "/in.txt";
  PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH}, options);
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_NE(pty_row_text(*session, 10).find("TYPED:abc"), std::string::npos)
      << pty_screen_text(*session);
  EXPECT_EQ(pty_row_text(*session, 24), "console_probe: nothing was converted");
  EXPECT_EQ(pty_cursor_row(*session), 25);
  EXPECT_TRUE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
}

// The operator types on the terminal and sees the dialog there; the final screen still
// goes to standard output as text.
TEST(ConsoleHeadless, KeysFromATerminalWithTheOutputToAFileDrawTheDialogOnTheTerminal) {
  TempDir dir;
  PtyOptions options;
  options.stdout_file = dir.path + "/out.txt";
  PtySessionPtr session = pty_start({CONSOLE_PROBE_PATH}, options);
  ASSERT_TRUE(pty_wait_for(*session, [](const PtySession& s) {
    return pty_row_text(s, 10).find("ENTER TARGET FILE NAME :") != std::string::npos &&
           pty_cursor_visible(s) && (pty_modes_now(s).c_lflag & ECHO) == 0;
  })) << pty_screen_text(*session);
  pty_send(*session, "abc");
  ASSERT_TRUE(pty_wait_for_text(*session, 10, "ENTER TARGET FILE NAME : abc"));
  pty_send(*session, "\r");
  EXPECT_EQ(pty_wait_exit(*session), 0);
  EXPECT_EQ(file_bytes(dir.path + "/out.txt"), final_screen("abc"));
  // Row 12 of the run: the end scrolled the screen up one row for the line after it, and
  // the explanation beside the screen one more.
  EXPECT_NE(pty_row_text(*session, 10).find("TYPED:abc"), std::string::npos)
      << pty_screen_text(*session);
  EXPECT_EQ(pty_row_text(*session, 24), "console_probe: nothing was converted");
  EXPECT_TRUE(pty_modes_equal(pty_modes_now(*session), pty_modes_at_start(*session)));
}

}  // namespace
