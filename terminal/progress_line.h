// The progress of a run whose screen is not shown, as one line on a terminal that
// standard error goes to, redrawn in place; and the lines beside the screen.
#pragma once

#include <string_view>

#include "run/run_progress.h"

struct ProgressLine {
  bool on = false;              // standard error is a terminal
  std::size_t shown_bytes = 0;  // the length of the line on the terminal now; 0 when none
};

// Turns the line on when standard error is a terminal.
void start_progress_line(ProgressLine& line);

// Redraws the line with the progress of the run; draws nothing before a record is done.
void show_progress(ProgressLine& line, const RunProgress& progress);

// Blanks the line and leaves the cursor at its start.
void erase_progress(ProgressLine& line);

// Writes `text` and a line end to standard error, after erasing the progress line.
void write_beside_screen(ProgressLine& line, std::string_view text);
