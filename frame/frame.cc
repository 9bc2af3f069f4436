// The program frame: one run inside run_program, and the end of the run as it shows.
#include "frame/frame.h"

#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>

#include "console/console_device.h"
#include "console/screen.h"
#include "errors/break_key.h"
#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "platform/file_io.h"
#include "records/record_file.h"

namespace {

constexpr char MEMORY_REFUSAL[] = "Program too big to fit in memory";

// How a run ended: its exit status and, after an error, the error to show.
struct RunEnding {
  int exit_status = EXIT_STATUS_NORMAL;
  std::optional<RunError> error;
};

void print_refusal(const std::string& message) {
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
}

// The error that the exception being handled stands for: a reported error as it was
// thrown, a failed allocation as error 14, anything else as error 51.
RunError error_of_caught_exception() {
  try {
    throw;
  } catch (const RunError& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return error_report(ERROR_OUT_OF_TEXT_STORAGE);
  } catch (...) {
    return error_report(ERROR_INTERNAL);
  }
}

RunEnding run_to_its_end(const std::function<void()>& run) {
  try {
    run();
  } catch (const ProgramEnd& end) {
    return {end.interrupted ? EXIT_STATUS_INTERRUPTED : EXIT_STATUS_NORMAL, std::nullopt};
  } catch (...) {
    return {EXIT_STATUS_FAILED, error_of_caught_exception()};
  }
  return {};
}

// The number display form of a whole number, built without the text storage so that
// the error line can be written even when that storage is full.
std::string display_form(int value) {
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -static_cast<long>(value) : value);
  return text + " ";
}

// "Error 76  at pgm-ctr: 160 " in light grey on black at the start of the row below the
// cursor. The bell is a terminal bell that has sounded by now: nothing to wait for.
void show_error_line(const RunError& error) {
  the_screen().current_attribute = START_ATTRIBUTE;
  end_line();
  put_characters("Error");
  put_characters(display_form(error.error_number));
  put_characters(" at pgm-ctr:");
  put_characters(display_form(error.statement_number));
}

// Closes every record file. A close that fails shows its own error line, and the files
// after it are closed all the same; false when one failed.
bool close_files_showing_errors() {
  bool all_closed = true;
  for (;;) {
    try {
      close_all_record_files();
      return all_closed;
    } catch (...) {
      show_error_line(error_of_caught_exception());
      all_closed = false;
    }
  }
}

}  // namespace

int run_program(ConsoleDevice& device, const std::function<void()>& run) {
  if (!reserve_screen()) {
    print_refusal(MEMORY_REFUSAL);
    return EXIT_STATUS_FAILED;
  }
  std::string refusal = device.take_over();
  if (!refusal.empty()) {
    release_screen();
    print_refusal(refusal);
    return EXIT_STATUS_FAILED;
  }
  use_console_device(&device);
  // A full disk or a file-size limit arrives as an error number, never as a signal.
  ignore_file_size_signal();
  start_statements();

  RunEnding ending = run_to_its_end(run);
  try {
    if (ending.exit_status == EXIT_STATUS_INTERRUPTED) device.discard_typeahead();
    if (ending.error) show_error_line(*ending.error);
    if (!close_files_showing_errors()) ending.exit_status = EXIT_STATUS_FAILED;
    device.give_back(the_screen());
  } catch (...) {
    // The end itself failed: give the console back all the same, and let nothing
    // through even if that fails too.
    ending.exit_status = EXIT_STATUS_FAILED;
    try {
      device.give_back(the_screen());
    } catch (...) {
    }
  }

  use_console_device(nullptr);
  release_screen();
  return ending.exit_status;
}

void begin_run() {
  check_break();
  close_all_record_files();
  clear_pending_numeric_error();
}
