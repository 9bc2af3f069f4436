// The report that --report asks for: one JSON object that says how a run ended, written
// when it ends, whatever ends it, through a temporary name and a rename so that a reader
// never sees half of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "errors/failures.h"
#include "frame/converter_description.h"

enum class RunOutcome { CONVERTED, NOTHING, ERROR, BREAK, SIGNAL, REFUSED, VERIFIED, DIFFERS };

// What a check of a new file (--verify) found.
struct CheckFindings {
  std::int64_t records_compared = 0;
  std::int64_t records_differing = 0;
  std::int64_t first_differing = 0;  // 0 when none differs
  std::int64_t new_file_records = 0;
  std::int64_t records_past_count = 0;  // in the new file beyond the count
};

// How the run ended, beyond what its progress holds.
struct ReportedEnd {
  RunOutcome outcome = RunOutcome::REFUSED;
  int exit_status = 0;
  std::optional<RunError> error;       // the run's own error, the first one shown
  std::string reason;                  // why, for an end without an error number
  std::string_view signal_name;        // the signal that ended it, when one did
  std::optional<CheckFindings> check;  // after --verify
};

// The program's start, from which the report counts its seconds.
void note_program_start();

// The report of `program`'s run as one JSON object and its line end, from `end`, the
// run's progress and the files as they are now.
std::string run_report_json(const ConverterDescription& program, const ReportedEnd& end);

// Writes the report when --report asks for one: to standard output for "-", else into a
// temporary file beside FILE that is renamed to FILE. Returns the line for standard error
// when it could not be written, empty otherwise.
std::string write_run_report(const ConverterDescription& program, const ReportedEnd& end);
