// The progress of a run whose screen is not shown, as one line on a terminal that
// standard error goes to, redrawn in place; and the lines beside the screen.
#pragma once

#include <string_view>

#include "run/run_progress.h"
#include "terminal/terminal_output.h"

struct ProgressLine {
  bool on = false;              // standard error is a terminal and shows the progress
  std::size_t shown_bytes = 0;  // the length of the line on the terminal now; 0 when none
  bool to_terminal = false;     // standard error is a terminal
  TerminalOutput out;           // the way there when it is, never waiting
};

// Finds out whether standard error is a terminal and opens a way to it that never waits.
void open_standard_error(ProgressLine& line);
void close_standard_error(ProgressLine& line);

// Turns the line on when standard error is a terminal.
void start_progress_line(ProgressLine& line);

// Redraws the line with the progress of the run; draws nothing before a record is done.
// Never waits: a line the terminal cannot take now is skipped, and the next one is drawn
// whole.
void show_progress(ProgressLine& line, const RunProgress& progress);

// Blanks the line and leaves the cursor at its start, waiting for a terminal that does not
// take it at most until `deadline`.
void erase_progress(ProgressLine& line, TerminalClock::time_point deadline);

// Writes `text` and a line end to standard error, after erasing the progress line. A
// terminal is waited for at most until `deadline`; a file or pipe gets the whole line.
void write_beside_screen(ProgressLine& line, std::string_view text,
                         TerminalClock::time_point deadline);
