// The one writer of the lines beside the screen. Every line the programs, show_records and
// make_sample_files write to standard error goes out through say: the program's name in
// front ("NAME: LINE"), control characters (C0 and C1) and bytes that are not UTF-8 as
// \xNN so that the line stays one line and sends the terminal nothing it acts on, and
// first the progress line blanked when one is showing. The progress line is drawn here too.
//
// While a console holds standard error (from its take-over to its finish), a terminal there
// never holds up the run: the progress line is skipped when the terminal cannot take it
// now, and a line waits for it only within a limit. Before and after, a line is written
// whole, waiting as long as it takes.
#pragma once

#include <string>
#include <string_view>

#include "run/run_progress.h"
#include "terminal/terminal_output.h"

// The name in front of every line: the program's first act.
void speak_as(std::string_view program_name);

// "NAME: LINE" as say writes it, without its line end.
std::string line_beside_screen(std::string_view line);

// Writes line_beside_screen(line) and a line end to standard error.
void say(std::string_view line);

// The same line on standard output, where a tool reports what it did.
void say_on_standard_output(std::string_view line);

// A refusal to start with the program as the subject of `sentence`: "person_convert needs
// a terminal of 80 x 25 or more; this one is 80 x 24" and a line end, on standard error or
// on standard output.
void refuse_to_start(std::string_view sentence, bool on_standard_error);

// Holds standard error for a console: finds out whether it is a terminal and opens a way
// there that never waits. With `progress`, the record loop's progress line is drawn on
// such a terminal.
void hold_standard_error(bool progress);
void release_standard_error();

// Whether the progress line is drawn.
bool progress_line_on();

// Redraws the progress line with the progress of the run; draws nothing before a record is
// done. Never waits: a line the terminal cannot take now is skipped, and the next one is
// drawn whole.
void show_progress(const RunProgress& progress);

// The end of the run has begun: a progress line that shows is blanked (the cursor left at
// its start), and a held terminal is waited for, for it and for every line after it, at
// most until `deadline` or until a break signal beyond `breaks_at_start`
// (break_signals_caught); one held with Ctrl-S that has not taken them by then is let go
// for them. Until then a line waits at most a limit of its own.
void end_lines_by(TerminalClock::time_point deadline, int breaks_at_start);
