// The statement running now and the numeric error pending in it, and the throws that
// end a run.
#include "errors/failures.h"

#include <algorithm>
#include <cstring>

namespace {

int pending_error = 0;      // 0 when none is pending
int current_statement = 0;  // the statement running now

// Keeps as much of `name` as the record has room for.
std::uint16_t keep_name(std::string_view name, char (&kept)[FAILED_FILE_NAME_MAX]) {
  auto length = static_cast<std::uint16_t>(std::min(name.size(), FAILED_FILE_NAME_MAX));
  if (length != 0) std::memcpy(kept, name.data(), length);
  return length;
}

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
  RunError error;
  error.error_number = error_number;
  error.statement_number = current_statement;
  error.record_number = current_record();
  return error;
}

void report_error(int error_number) { throw error_report(error_number); }

void report_file_error(int error_number, FileOperation operation, std::string_view name,
                       int system_error, const char* reason, std::string_view other_name) {
  bool numeric_error_wins = pending_error != 0;
  RunError error = error_report(error_number);
  if (!numeric_error_wins) {
    FailedFile& file = error.file;
    file.operation = operation;
    file.system_error = system_error;
    file.reason = reason;
    file.name_length = keep_name(name, file.name);
    file.other_name_length = keep_name(other_name, file.other_name);
  }
  throw error;
}

void end_program() { throw ProgramEnd{EXIT_STATUS_NORMAL}; }
