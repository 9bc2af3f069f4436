// The program frame: one run inside run_program, ended only through end_program.
#include "frame/frame.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "console/screen.h"
#include "frame/errors.h"
#include "platform/console_device.h"
#include "records/record_file.h"

volatile std::sig_atomic_t break_requested = 0;

namespace frame_state {
int pending_error = 0;
int current_position = 0;
}  // namespace frame_state

using frame_state::current_position;
using frame_state::pending_error;

namespace {

constexpr char MEMORY_REFUSAL[] = "Program too big to fit in memory";

ConsoleDevice* active_device = nullptr;

[[noreturn]] void end_run(int exit_status) {
  // The bell is a terminal bell that has sounded by the time it is written: nothing
  // to wait for. A failure while closing reports its own error and comes back here
  // with the file already out of the table.
  close_all_record_files();
  active_device->give_back(the_screen());
  throw ProgramEnd{exit_status};
}

// The number display form of a whole number, built without the text storage so that
// the error line can be written even when that storage is full.
std::string display_form(int value) {
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(value < 0 ? -static_cast<long>(value) : value);
  return text + " ";
}

void print_refusal(const std::string& message) {
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
}

int run_inside(ConsoleDevice& device, const std::function<void()>& run) {
  try {
    try {
      run();
      end_program();
    } catch (const std::bad_alloc&) {
      report_error(ERROR_OUT_OF_TEXT_STORAGE);
    } catch (const ProgramEnd&) {
      throw;
    } catch (...) {
      report_error(ERROR_INTERNAL);
    }
  } catch (const ProgramEnd& end) {
    return end.exit_status;
  } catch (...) {
    // Even the error report failed: give the console back all the same, and let
    // nothing through even if that fails too.
    try {
      device.give_back(the_screen());
    } catch (...) {
    }
  }
  return EXIT_STATUS_FAILED;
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
  active_device = &device;
  pending_error = 0;
  current_position = 0;
  int status = run_inside(device, run);
  active_device = nullptr;
  release_screen();
  return status;
}

ConsoleDevice& console_device() { return *active_device; }

void begin_run() {
  check_break();
  close_all_record_files();
  pending_error = 0;
}

int program_position() { return current_position; }

void raise_numeric_error(int error_number) {
  if (pending_error == 0) pending_error = error_number;
}

int pending_numeric_error() { return pending_error; }

void check_break() {
  if (break_requested == 0) return;
  break_requested = 0;
  active_device->discard_typeahead();
  end_run(EXIT_STATUS_INTERRUPTED);
}

void end_program() { end_run(EXIT_STATUS_NORMAL); }

void report_error(int error_number) {
  if (pending_error != 0) {
    error_number = pending_error;
    pending_error = 0;
  }
  the_screen().current_attribute = START_ATTRIBUTE;
  end_line();
  put_characters("Error");
  put_characters(display_form(error_number));
  put_characters(" at pgm-ctr:");
  put_characters(display_form(current_position));
  end_run(EXIT_STATUS_FAILED);
}
