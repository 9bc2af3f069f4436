// The program frame: start-up, the first statement, the check after each statement,
// the break key, the one way a run ends (end_program) and the numbered error report.
//
// A run ends by unwinding: end_program closes the files, gives the console back and
// throws ProgramEnd, which only run_program catches. Nothing else may catch it.
#pragma once

#include <csignal>
#include <functional>

struct ConsoleDevice;

enum ExitStatus : int {
  EXIT_STATUS_NORMAL = 0,
  EXIT_STATUS_FAILED = 1,  // an error report or a start-up refusal
  EXIT_STATUS_USAGE = 2,   // a command-line argument the programs do not know
  EXIT_STATUS_INTERRUPTED = 130,
};

// The frame's own end of a run, thrown by end_program and caught by run_program alone.
struct ProgramEnd {
  int exit_status;
};

// Set by the platform's signal handlers (the break key, hang-up, terminate) and by a key
// source that reached its end; read and cleared by check_break.
extern volatile std::sig_atomic_t break_requested;

// Runs `run` inside the frame on `device`: start-up, the run and its end. Returns the exit
// status; never lets an exception through.
int run_program(ConsoleDevice& device, const std::function<void()>& run);

// The device of the run in progress (valid between start-up and the end of the run).
ConsoleDevice& console_device();

void begin_run();

int program_position();

// Records a numeric failure of the current statement; an earlier pending one stays.
void raise_numeric_error(int error_number);
int pending_numeric_error();  // 0 when none is pending

// Ends the run when a break was requested; returns normally otherwise.
void check_break();

[[noreturn]] void end_program();
[[noreturn]] void report_error(int error_number);

// The state the statement boundary reads, kept by frame.cc.
namespace frame_state {
extern int pending_error;     // 0 when none is pending
extern int current_position;  // the statement running now
}  // namespace frame_state

// Reports a pending numeric error, then records `next_position` as the place of the
// statement that follows, so an error line always names the statement that failed.
// Inline: it runs after every statement of the record loop and costs more to call than
// to do.
inline void statement_boundary(int next_position) {
  if (frame_state::pending_error != 0) report_error(frame_state::pending_error);
  frame_state::current_position = next_position;
}
