// The seam between the programs and the console they run on: frames out, keys in.
// A real terminal, a pipe and the tests' scripted console all sit behind it; the frame
// names the device of a run, and the screen and the line input use it.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <string_view>

struct TextScreen;

// One key as the line input sees it: its character code (0 for a key without one), a key
// code that tells the keys without a character apart, and for a key that came as a typed
// character of more than one byte (UTF-8), that character. Such a key is never a key of
// the editor (Backspace, Escape, Enter): the glyph of code page 437 for code 8 or 27 is
// the character it shows.
struct KeyPress {
  std::uint8_t character = 0;
  std::uint8_t key_code = 0;
  char32_t typed = 0;
};

constexpr std::uint8_t KEY_CODE_NONE = 0;
constexpr std::uint8_t KEY_CODE_CURSOR_LEFT = 75;
// Keys the console could not read in the terminal's encoding, delivered as keys without a
// character: a byte that is not UTF-8, a character that code page 437 does not have. No
// key of a keyboard has these codes.
constexpr std::uint8_t KEY_CODE_NOT_UTF8 = 250;
constexpr std::uint8_t KEY_CODE_NOT_IN_CODE_PAGE = 251;
// A typed character whose code page 437 code is one that the screen acts on (the glyph
// of a line end, a tab, a bell...): the line input takes it as a key without a character,
// since echoing its code would act on the screen instead of showing it.
constexpr std::uint8_t KEY_CODE_ACTS_ON_SCREEN = 252;

enum class KeyWait {
  KEY,              // a key was delivered
  INTERRUPTED,      // a signal arrived: the caller checks for a break and waits again
  END_OF_INPUT,     // the piped keys ended: treated as a break
  TERMINAL_CLOSED,  // the terminal the keys come from was closed: treated as a hang-up
  UNREADABLE,       // the keys cannot be read (standard input a directory, a read error)
};

// Why a console cannot be taken over: one line without the program's name, which the
// frame puts in front, and without a line end; empty when it can. A refusal of the
// terminal has the program as its subject ("NAME needs a terminal ...") and goes to
// standard output with the other start-up refusals when that is the terminal; a fault of
// the process (no descriptor left) is a line beside the screen ("NAME: cannot ...").
struct ConsoleRefusal {
  std::string line;
  bool of_the_terminal = false;
  bool on_standard_error = false;
};

struct ConsoleDevice {
  virtual ~ConsoleDevice() = default;

  // Takes the console over for a run. An empty line means success; otherwise the
  // console has not been touched.
  virtual ConsoleRefusal take_over() = 0;

  // The screen has changed; the device may show it now or later (at a bounded rate).
  // Returns how many changes it needs to hear of no sooner than the last of (at least
  // 1): the screen counts them down, as a draw at a bounded rate needs no more calls.
  virtual int screen_changed(const TextScreen& screen) = 0;

  // Brings the display up to date, then waits for one key.
  virtual KeyWait wait_key(const TextScreen& screen, KeyPress& key) = 0;

  // After KeyWait::UNREADABLE: the system's errno that the read of the keys failed with.
  virtual int unreadable_reason() const { return 0; }

  // Drops the keys typed ahead and not yet read.
  virtual void discard_typeahead() = 0;

  // Starts the bell tone without waiting for it.
  virtual void sound_beep() = 0;

  // Gives the console back as it was found, showing `screen` as the program left it.
  // Returns a line for standard error (without the program's name and a line end) when
  // the last of the screen could not be shown: the final text met a closed pipe or a full
  // disk. Empty otherwise.
  virtual std::string give_back(const TextScreen& screen) = 0;

  // Writes one line for people and scripts beside the screen (standard error), after the
  // console has been given back, with the program's name in front. `line` has neither.
  virtual void explain(std::string_view line) = 0;

  // The last step, after the lines beside the screen: the console stops watching for
  // signals. Returns the exit status to end with: a break (or another signal that would
  // end the program) that came while the program was ending makes it 128 + its number.
  virtual int finish(int exit_status) { return exit_status; }
};

// The device of the run in progress, set by the frame from start-up to the end of the run.
void use_console_device(ConsoleDevice* device);
ConsoleDevice& console_device();

// How the device hears of the screen's changes: after the count it asked for runs out,
// or at the next change when a signal has asked for it (a stop, a resume or a resize
// is then seen at once, whatever the count).
struct ChangeNotice {
  int changes_left = 1;
  volatile std::sig_atomic_t signalled = 0;
  // While the record loop holds records that are not on disk yet, the device hears of no
  // change, so that nothing it draws runs ahead of the disk; `owed` notes a change it
  // should have heard of.
  bool held = false;
  bool owed = false;
};
inline ChangeNotice change_notice;

// Safe in a signal handler: the device hears of the next screen change.
inline void notice_next_change() { change_notice.signalled = 1; }

// The record loop holds records back from the disk: the device hears of no change from
// now on, until show_held_changes.
void hold_screen_changes();
// What was held is on disk: the device hears of a change it missed. With `go_on` the
// hold goes on for the records to come; without it, it ends.
void show_held_changes(const TextScreen& screen, bool go_on);

// Tells the device of a change now, and takes the count of changes it asks to skip. Kept
// out of the writes that call it: most of their changes never get here.
[[gnu::noinline]] void tell_device_of_change(const TextScreen& screen);

// The screen has changed: inline, since the record loop changes it several times a
// record and most changes cost only the count.
inline void screen_has_changed(const TextScreen& screen) {
  if (--change_notice.changes_left > 0 && change_notice.signalled == 0) return;
  tell_device_of_change(screen);
}
