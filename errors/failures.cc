// The error reports and the throws that end a run.
#include "errors/failures.h"

#include <algorithm>
#include <cstring>

#include "errors/statement_counter.h"

namespace {

// Keeps as much of `name` as the record has room for.
std::uint16_t keep_name(std::string_view name, char (&kept)[FAILED_FILE_NAME_MAX]) {
  // A 300-byte name keeps its first 255 bytes and then has no terminating zero, so only the
  // returned length marks its end.
  auto length = static_cast<std::uint16_t>(std::min(name.size(), FAILED_FILE_NAME_MAX));
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (length != 0) std::memcpy(kept, name.data(), length);
  return length;
}

}  // namespace

RunError error_report(int error_number) {
  if (the_statements.pending_error != 0) {
    // With 6 pending, a call with 53 reports 6.
    error_number = the_statements.pending_error;
    the_statements.pending_error = 0;
  }
  RunError error;
  error.error_number = error_number;
  error.statement_number = the_statements.current_statement;
  error.record_number = current_record();
  return error;
}

void report_error(int error_number) { throw error_report(error_number); }

void report_file_error(int error_number, FileOperation operation, std::string_view name,
                       int system_error, const char* reason, std::string_view other_name) {
  // Read before error_report clears the pending error; afterwards this would always be false, and
  // file details would join a numeric error.
  bool numeric_error_wins = the_statements.pending_error != 0;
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
