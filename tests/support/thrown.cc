// Catching what the lower layers throw, in process and in forked children.
#include "support/thrown.h"

#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "records/record_file.h"
#include "support/in_child.h"

namespace {

// Closes every record file as the end of a run does; the first error of a failing close,
// or 0.
int close_files() {
  int error = 0;
  for (;;) {
    try {
      close_all_record_files();
      return error;
    } catch (const RunError& failed) {
      if (error == 0) error = failed.error_number;
    }
  }
}

}  // namespace

int raised_error(const std::function<void()>& run) {
  start_statements();
  int error = 0;
  try {
    run();
  } catch (const RunError& raised) {
    error = raised.error_number;
  }
  int close_error = close_files();
  clear_pending_numeric_error();
  return error != 0 ? error : close_error;
}

int pending_error_of(const std::function<void()>& run) {
  int pending = 0;
  raised_error([&] {
    run();
    pending = pending_numeric_error();
  });
  return pending;
}

bool broken_off(const std::function<void()>& run) {
  start_statements();
  try {
    run();
  } catch (const ProgramEnd& end) {
    return end.exit_status != EXIT_STATUS_NORMAL;
  }
  return false;
}

std::string raised_error_in_child(const std::function<bool()>& prepare,
                                  const std::function<void()>& run) {
  return result_in_child(prepare, [&] {
    int error = raised_error(run);
    return error == 0 ? std::string("no error") : "error " + std::to_string(error);
  });
}
