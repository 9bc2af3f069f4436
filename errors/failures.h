// How a run fails and ends: values thrown from where it happens up to the frame, which
// alone shows and closes anything. The bottom of the program: it knows nothing of
// screens or consoles, and of files only the words for what failed in one.
#pragma once

#include <cstdint>
#include <string_view>

enum ExitStatus : int {
  EXIT_STATUS_NORMAL = 0,
  EXIT_STATUS_FAILED = 1,         // an error report or a start-up refusal
  EXIT_STATUS_USAGE = 2,          // a command-line argument the programs do not know
  EXIT_STATUS_HANG_UP = 129,      // SIGHUP, or the terminal the keys came from closed
  EXIT_STATUS_INTERRUPTED = 130,  // Ctrl-C, or the piped keys ended before the dialog did
};

// A run that a signal breaks off ends with 128 and the signal's number, as a shell
// reports a process that the signal ended: 129 for a hang-up, 143 for a terminate.
constexpr int EXIT_STATUS_SIGNAL_BASE = 128;

// The file operation that failed, for the explanation of the error.
enum class FileOperation : std::uint8_t {
  NONE,
  OPEN,
  READ,
  WRITE,
  MEASURE,
  SYNC,
  SYNC_DIRECTORY,  // forcing the directory that holds the file's name
  RENAME,          // a temporary file renamed over the file (--replace)
  CLOSE,
};

constexpr std::size_t FAILED_FILE_NAME_MAX = 255;  // the longest name a record file opens

// What failed in a file operation, recorded where it failed. The name is kept as bytes
// of its own, since the file is closed before the error is explained and an error must
// be explainable without taking memory.
struct FailedFile {
  FileOperation operation = FileOperation::NONE;
  int system_error = 0;          // the system's errno; 0 when it gave none
  const char* reason = nullptr;  // the program's own words when the system gave none
  std::uint16_t name_length = 0;
  char name[FAILED_FILE_NAME_MAX] = {};  // as it reached the file system
  // Another file the failure names after the reason (the open file that the failed one
  // turned out to be); empty when there is none.
  std::uint16_t other_name_length = 0;
  char other_name[FAILED_FILE_NAME_MAX] = {};

  std::string_view name_view() const { return {name, name_length}; }
  std::string_view other_name_view() const { return {other_name, other_name_length}; }
};

// The error a run ends with, thrown by report_error and report_file_error.
struct RunError {
  int error_number = 0;
  int statement_number = 0;        // the statement that was running, named after "at pgm-ctr:"
  std::int64_t record_number = 0;  // the record being converted; 0 outside the record loop
  FailedFile file;                 // operation NONE for an error that is not a file's
};

// The end of the program without an error, thrown by end_program and by a honoured break.
// Why no more keys can come, when that broke a run off: the piped input ended, or the
// terminal the keys came from was closed (a hang-up, whether a SIGHUP came or not).
enum class KeysEnded : std::uint8_t { NO, INPUT_ENDED, TERMINAL_CLOSED };

struct ProgramEnd {
  int exit_status;  // EXIT_STATUS_NORMAL when the program ended itself, else broken off
  KeysEnded keys_ended = KeysEnded::NO;
  int input_error = 0;                // the errno of keys that could not be read; 0 when they could
  const char* signal_name = nullptr;  // broken off by this signal, not one of the break keys
};

// The error report of `error_number` as report_error throws it: a pending numeric error
// wins over it and is no longer pending. It names the statement running and the record
// being converted.
RunError error_report(int error_number);

[[noreturn]] void report_error(int error_number);

// report_error for a failed operation on the file `name`, with the system's errno (0
// when it gave none) or, without one, the program's own `reason`, which `other_name`
// follows when given. A pending numeric error still wins, and then nothing of the file
// is told.
[[noreturn]] void report_file_error(int error_number, FileOperation operation,
                                    std::string_view name, int system_error,
                                    const char* reason = nullptr, std::string_view other_name = {});

[[noreturn]] void end_program();
