// The program frame: one run inside run_program, and the end of the run as it shows.
#include "frame/frame.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "frame/conversion_check.h"
#include "frame/run_report.h"
#include "platform/file_io.h"
#include "records/record_file.h"
#include "run/break_key.h"
#include "run/run_lines.h"
#include "run/run_progress.h"
#include "screen/console_device.h"
#include "screen/screen.h"
#include "terminal/standard_error.h"
#include "values/number_text.h"

namespace {

constexpr char MEMORY_REFUSAL[] = "Program too big to fit in memory";

// The run's own error and those of the closes at its end. A run has at most two files
// open, so room for four loses none.
constexpr std::size_t ERRORS_KEPT = 4;

// How a run ended: its exit status and the errors shown on the screen, in their order.
struct RunEnding {
  int exit_status = EXIT_STATUS_NORMAL;
  bool broken_off = false;               // by the break key, a signal or the end of the keys
  KeysEnded keys_ended = KeysEnded::NO;  // broken off because the keys ended
  int input_error = 0;                   // the errno of keys that could not be read
  const char* signal_name = nullptr;     // broken off by a signal other than the break keys
  std::array<RunError, ERRORS_KEPT> errors{};
  std::size_t error_count = 0;
  // From the start of the record loop to the files' close: the conversion, without the
  // wait for a terminal that does not read as the console is given back.
  double seconds = 0;

  void add_error(const RunError& error) {
    exit_status = EXIT_STATUS_FAILED;
    if (error_count < errors.size()) errors[error_count++] = error;
  }
};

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

void run_to_its_end(const std::function<void()>& run, RunEnding& ending) {
  try {
    run();
  } catch (const ProgramEnd& end) {
    ending.exit_status = end.exit_status;
    ending.broken_off = end.exit_status != EXIT_STATUS_NORMAL;
    ending.keys_ended = end.keys_ended;
    ending.input_error = end.input_error;
    ending.signal_name = end.signal_name;
  } catch (...) {
    ending.add_error(error_of_caught_exception());
  }
}

// The number display form of a whole number, built on the stack and not as a text so
// that the error line can be written even when the text storage is full.
std::string display_form(int value) {
  NumberFormBuffer buffer;
  std::string text(write_number_form(value, buffer));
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
// after it are closed all the same.
void close_files_showing_errors(RunEnding& ending) {
  for (;;) {
    try {
      close_all_record_files();
      return;
    } catch (...) {
      RunError error = error_of_caught_exception();
      show_error_line(error);
      ending.add_error(error);
    }
  }
}

// The lines beside the screen once the console is given back: one for each error the
// screen showed; without one, where a break stopped or what a normal end converted. After
// any end, which of the records written were converted from past the end of their file.
void explain_end(ConsoleDevice& device, const RunEnding& ending) {
  for (std::size_t i = 0; i < ending.error_count; ++i) {
    device.explain(error_explanation(ending.errors[i]));
  }
  const RunProgress& progress = run_progress();
  if (ending.input_error != 0) {
    device.explain(unreadable_input_explanation(ending.input_error));
  } else if (ending.exit_status == EXIT_STATUS_NORMAL && the_check_findings) {
    for (const std::string& line : check_lines(*the_check_findings)) device.explain(line);
  } else if (ending.exit_status != EXIT_STATUS_FAILED) {
    std::string_view signal_name = ending.signal_name != nullptr ? ending.signal_name : "";
    device.explain(ending.broken_off ? break_explanation(progress, ending.keys_ended, signal_name)
                                     : end_summary(progress, ending.seconds));
    std::string reading = ending.broken_off ? "" : count_reading_explanation(progress);
    if (!reading.empty()) device.explain(reading);
  }
  std::string past_end = past_end_explanation(progress);
  if (!past_end.empty()) device.explain(past_end);
}

// The signal a break by one of the break signals came from, which the break itself does
// not name: 128 + its number is the status.
std::string_view break_signal_name(const RunEnding& ending) {
  if (ending.signal_name != nullptr) return ending.signal_name;
  if (ending.keys_ended == KeysEnded::INPUT_ENDED) return "";
  switch (ending.exit_status - EXIT_STATUS_SIGNAL_BASE) {
    case SIGHUP:
      return "SIGHUP";
    case SIGINT:
      return "SIGINT";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "";
  }
}

// The report's view of how the run ended.
ReportedEnd reported_end(const RunEnding& ending, int exit_status) {
  ReportedEnd end;
  end.exit_status = exit_status;
  if (ending.error_count != 0) {
    end.outcome = RunOutcome::ERROR;
    end.error = ending.errors[0];
  } else if (ending.input_error != 0) {
    end.outcome = RunOutcome::ERROR;
    end.reason = unreadable_input_explanation(ending.input_error);
  } else if (ending.broken_off) {
    end.signal_name = break_signal_name(ending);
    bool break_key = ending.keys_ended == KeysEnded::INPUT_ENDED || end.signal_name == "SIGINT" ||
                     end.signal_name == "SIGQUIT";
    end.outcome = break_key ? RunOutcome::BREAK : RunOutcome::SIGNAL;
  } else if (the_check_findings) {
    end.outcome = the_check_findings->agrees() ? RunOutcome::VERIFIED : RunOutcome::DIFFERS;
  } else {
    end.outcome = run_progress().records_done > 0 ? RunOutcome::CONVERTED : RunOutcome::NOTHING;
  }
  if (the_check_findings) end.check = the_check_findings;
  return end;
}

// The report of a run that did not start: `line` says why.
int report_refusal(const ConverterDescription* program, std::string_view line) {
  if (program == nullptr) return EXIT_STATUS_FAILED;
  ReportedEnd end;
  end.exit_status = EXIT_STATUS_FAILED;
  end.reason = line;
  std::string lost = write_run_report(*program, end);
  if (!lost.empty()) say(lost);
  return EXIT_STATUS_FAILED;
}

}  // namespace

int refuse_run(const ConverterDescription* program, std::string_view line) {
  say(line);
  return report_refusal(program, line);
}

int run_program(ConsoleDevice& device, const std::function<void()>& run,
                const ConverterDescription* program) {
  if (!reserve_screen()) {
    // The old refusal, without the program's name and without a line end.
    std::fwrite(MEMORY_REFUSAL, 1, sizeof MEMORY_REFUSAL - 1, stdout);
    std::fflush(stdout);
    return report_refusal(program, MEMORY_REFUSAL);
  }
  ConsoleRefusal refusal = device.take_over();
  if (!refusal.line.empty()) {
    release_screen();
    if (refusal.of_the_terminal) {
      refuse_to_start(refusal.line, refusal.on_standard_error);
    } else {
      say(refusal.line);
    }
    return report_refusal(program, refusal.line);
  }
  use_console_device(&device);
  // A full disk or a file-size limit arrives as an error number, never as a signal.
  ignore_file_size_signal();
  start_statements();
  reset_run_progress();
  forget_run_file_names();

  RunEnding ending;
  run_to_its_end(run, ending);
  try {
    if (ending.broken_off) device.discard_typeahead();
    if (ending.error_count != 0) show_error_line(ending.errors[0]);
    close_files_showing_errors(ending);
    ending.seconds = seconds_since_start(run_progress());
    std::string lost = device.give_back(the_screen());
    explain_end(device, ending);
    // A check that found a difference is a failure, as an error is.
    if (the_check_findings && !the_check_findings->agrees() &&
        ending.exit_status == EXIT_STATUS_NORMAL) {
      ending.exit_status = EXIT_STATUS_FAILED;
    }
    // A final screen that was lost turns a success into a failure; any other end keeps
    // the status it had.
    if (!lost.empty()) {
      device.explain(lost);
      if (ending.exit_status == EXIT_STATUS_NORMAL) ending.exit_status = EXIT_STATUS_FAILED;
    }
  } catch (...) {
    // The end itself failed: give the console back all the same, and let nothing
    // through even if that fails too.
    ending.exit_status = EXIT_STATUS_FAILED;
    try {
      device.give_back(the_screen());
    } catch (...) {
    }
  }
  int exit_status = device.finish(ending.exit_status);

  use_console_device(nullptr);
  release_screen();
  // The last act, once every line is out: a report that cannot be written is a failure.
  if (program != nullptr) {
    std::string lost = write_run_report(*program, reported_end(ending, exit_status));
    if (!lost.empty()) {
      say(lost);
      if (exit_status == EXIT_STATUS_NORMAL) exit_status = EXIT_STATUS_FAILED;
    }
  }
  return exit_status;
}

void begin_run() {
  check_break();
  close_all_record_files();
  clear_pending_numeric_error();
}
