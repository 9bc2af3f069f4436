// The statement running now and the numeric error pending in it, and the throws that
// end a run.
#include "errors/failures.h"

namespace {

int pending_error = 0;      // 0 when none is pending
int current_statement = 0;  // the statement running now

}  // namespace

void start_statements() {
  pending_error = 0;
  current_statement = 0;
}

void raise_numeric_error(int error_number) {
  if (pending_error == 0) pending_error = error_number;
}

int pending_numeric_error() { return pending_error; }

void clear_pending_numeric_error() { pending_error = 0; }

void statement_boundary(int next_statement) {
  if (pending_error != 0) report_error(pending_error);
  current_statement = next_statement;
}

RunError error_report(int error_number) {
  if (pending_error != 0) {
    error_number = pending_error;
    pending_error = 0;
  }
  return RunError{error_number, current_statement};
}

void report_error(int error_number) { throw error_report(error_number); }

void end_program() { throw ProgramEnd{false}; }
