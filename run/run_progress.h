// How far the run has come: the record loop says which record it is on and how many it has
// written, and the progress display and the end of the run read it. The record it is on
// is kept beside the statement running, since every error report names both.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "errors/failures.h"

using ProgressClock = std::chrono::steady_clock;

struct RunProgress {
  double record_count = 0;              // the count typed; the loop runs to its whole part
  std::int64_t records_done = 0;        // records this run has written to the target
  int record_length = 0;                // bytes of one target record
  std::string target_name;              // the target's name as it reached the file system
  ProgressClock::time_point started{};  // when the record loop began
};

// The progress of the run under way; inline so that the record loop's notes cost a store.
inline RunProgress the_run_progress;

inline const RunProgress& run_progress() { return the_run_progress; }

// The seconds since the record loop of `progress` began.
inline double seconds_since_start(const RunProgress& progress) {
  return std::chrono::duration<double>(ProgressClock::now() - progress.started).count();
}

// Nothing converted yet: the start of a run.
void reset_run_progress();

// The record loop begins: `record_count` records of `record_length` bytes into the file
// `target_name`.
void begin_conversion(double record_count, std::string target_name, int record_length);

// The turn of record `record_number` begins, and one has ended with its record written.
inline void begin_record(std::int64_t record_number) { the_current_record = record_number; }
inline void record_written() { ++the_run_progress.records_done; }

// The record loop has ended: later errors are not in any record.
inline void end_conversion() { the_current_record = 0; }
