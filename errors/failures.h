// How a run fails and ends: values thrown from where it happens up to the frame, which
// alone shows and closes anything. The bottom of the program: it knows nothing of
// screens, files or consoles.
#pragma once

enum ExitStatus : int {
  EXIT_STATUS_NORMAL = 0,
  EXIT_STATUS_FAILED = 1,  // an error report or a start-up refusal
  EXIT_STATUS_USAGE = 2,   // a command-line argument the programs do not know
  EXIT_STATUS_INTERRUPTED = 130,
};

// The error a run ends with, thrown by report_error.
struct RunError {
  int error_number;
  int statement_number;  // the statement that was running, named after "at pgm-ctr:"
};

// The end of the program without an error, thrown by end_program and by a honoured break.
struct ProgramEnd {
  bool interrupted;  // broken off rather than ended by the program itself
};

// The start of a run: statement 0 is running and no numeric error is pending.
void start_statements();

// Records a numeric failure of the current statement; an earlier pending one stays.
void raise_numeric_error(int error_number);
int pending_numeric_error();  // 0 when none is pending
void clear_pending_numeric_error();

// Reports a pending numeric error, then records `next_statement` as the statement that
// follows, so an error always names the statement that failed.
void statement_boundary(int next_statement);

// The error report of `error_number` as report_error throws it: a pending numeric error
// wins over it and is no longer pending.
RunError error_report(int error_number);

[[noreturn]] void report_error(int error_number);
[[noreturn]] void end_program();
