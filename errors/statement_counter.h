// The statement counter: the statement running now, the numeric error pending in it and
// the record being converted, which every error report names. Inline where the record
// loop passes it a few dozen times a record.
#pragma once

#include <cstdint>

// The start of a run: statement 0 is running and no numeric error is pending.
void start_statements();

// The record the record loop is converting, which an error report names beside the
// statement; 0 outside the loop. Inline so that the loop's note costs a store.
inline std::int64_t the_current_record = 0;
inline std::int64_t current_record() { return the_current_record; }

// The statement running now and the numeric error pending in it (0 when none). A global
// because every operation that fails names it without being handed it; inline, as the
// record loop passes a statement boundary a few dozen times a record.
struct StatementState {
  int current_statement = 0;
  int pending_error = 0;
};
inline StatementState the_statements;

// Records a numeric failure of the current statement; an earlier pending one stays.
inline void raise_numeric_error(int error_number) {
  if (the_statements.pending_error == 0) the_statements.pending_error = error_number;
}
inline int pending_numeric_error() { return the_statements.pending_error; }
inline void clear_pending_numeric_error() { the_statements.pending_error = 0; }

// Reports the pending numeric error (out of line: the rare way).
[[noreturn]] void report_pending_error();

// Reports a pending numeric error, then records `next_statement` as the statement that
// follows, so an error always names the statement that failed: a test and a store.
inline void statement_boundary(int next_statement) {
  if (the_statements.pending_error != 0) report_pending_error();
  the_statements.current_statement = next_statement;
}
