// The report that --report asks for: one JSON object that says how a run ended, written
// when it ends, whatever ends it, through a temporary name and a rename so that a reader
// never sees half of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/failures.h"
#include "frame/converter_description.h"

enum class RunOutcome { CONVERTED, NOTHING, ERROR, BREAK, SIGNAL, REFUSED, VERIFIED, DIFFERS };

// What a check of a new file (--verify) found.
struct CheckFindings {
  std::int64_t count = 0;                // records 1 to the count were to be the conversion
  std::int64_t records_compared = 0;     // those of them the new file holds, whole or not
  std::int64_t records_differing = 0;    // missing or cut short ones included
  std::int64_t first_differing = 0;      // 0 when none differs
  std::int64_t new_file_records = 0;     // a partial last record counted
  std::int64_t records_past_count = 0;   // in the new file beyond the count
  bool longer_allowed = false;           // --allow-longer: records past the count are no fault
  std::vector<std::string> differences;  // the lines of the first records that differ

  bool agrees() const {
    return records_differing == 0 && (longer_allowed || records_past_count == 0);
  }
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
