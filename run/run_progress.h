// How far the run has come: the record loop says which record it is on, how many it has
// written and which it read past the end of the old file, and the progress display and
// the end of the run read it. The record it is on is kept beside the statement running,
// since every error report names both.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "errors/failures.h"
#include "errors/statement_counter.h"

using ProgressClock = std::chrono::steady_clock;

// How the count's line reads, beyond its value.
struct CountReading {
  bool given = false;  // by an option, read strictly: nothing about it needs telling
  bool plain = true;   // decimal digits alone, blanks around them aside
  // Where the reading stopped before the end of the line, blanks after it aside: the
  // character there in UTF-8 ("," of "2,000"); empty when it read the whole line.
  std::string stopped_at;
};

struct RunProgress {
  double record_count = 0;  // the count typed; the loop runs to its whole part
  std::string typed_count;  // the count's line as it was typed, in UTF-8
  CountReading count_reading;
  std::string source_name;              // the old file's name as it reached the file system
  std::int64_t records_done = 0;        // records this run has written to the target
  int record_length = 0;                // bytes of one target record
  std::string target_name;              // the target's name as it reached the file system
  ProgressClock::time_point started{};  // when the record loop began
  // Where the records read ran past the end of their file: the first and the last record
  // that came back short (0 while none has), how many bytes of the first the file held,
  // and the file's name as it reached the file system.
  std::int64_t first_record_past_end = 0;
  std::int64_t last_record_past_end = 0;
  std::int64_t bytes_before_end = 0;
  std::string file_read_past_end;
  // The records written went to a temporary file that was removed (--replace at an end
  // that was not normal): none is in the target, which is as it was.
  bool records_discarded = false;
};

// The progress of the run under way: a global because the end of the run and the progress
// line read it wherever the run stopped; inline so that the record loop's notes cost a store.
inline RunProgress the_run_progress;

inline const RunProgress& run_progress() { return the_run_progress; }

// The seconds since the record loop of `progress` began.
inline double seconds_since_start(const RunProgress& progress) {
  return std::chrono::duration<double>(ProgressClock::now() - progress.started).count();
}

// Nothing converted yet: the start of a run.
void reset_run_progress();

// The count as it was typed, the number it reads as and how it reads.
void note_typed_count(std::string_view typed, double record_count, CountReading reading = {});

// The old file has been opened under `name`.
inline void note_source_name(std::string name) { the_run_progress.source_name = std::move(name); }

// A read of record `record_number` of the file `name` found only `bytes_held` of its
// bytes: the file ends before the record does.
void note_read_past_end(std::string_view name, std::int64_t record_number, std::int64_t bytes_held);

// The record loop begins: `record_count` records of `record_length` bytes into the file
// `target_name`.
void begin_conversion(double record_count, std::string target_name, int record_length);

// The turn of record `record_number` begins, and one has ended with its record written.
inline void begin_record(std::int64_t record_number) { the_current_record = record_number; }
inline void record_written() { ++the_run_progress.records_done; }

// The records written so far are not in the target after all.
inline void discard_records_written() {
  the_run_progress.records_done = 0;
  the_run_progress.records_discarded = true;
}

// The record loop has ended: later errors are not in any record.
inline void end_conversion() { the_current_record = 0; }
