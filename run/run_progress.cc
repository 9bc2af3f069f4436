// The progress of the run under way: reset at its start, begun with the record loop.
#include "run/run_progress.h"

#include <utility>

#include "errors/statement_counter.h"

// The record number is kept outside RunProgress, so assigning a fresh one does not clear it.
void reset_run_progress() {
  the_run_progress = RunProgress{};
  the_current_record = 0;
}

// Only the loop's own fields are set: the typed count and its reading, noted earlier, must survive
// for the lines at the end.
void begin_conversion(double record_count, std::string target_name, int record_length) {
  RunProgress& progress = the_run_progress;
  progress.record_count = record_count;
  the_current_record = 0;
  progress.records_done = 0;
  progress.record_length = record_length;
  progress.target_name = std::move(target_name);
  progress.started = ProgressClock::now();
}

void note_typed_count(std::string_view typed, double record_count, CountReading reading) {
  the_run_progress.typed_count = typed;
  the_run_progress.record_count = record_count;
  the_run_progress.count_reading = std::move(reading);
}

void note_read_past_end(std::string_view name, std::int64_t record_number,
                        std::int64_t bytes_held) {
  RunProgress& progress = the_run_progress;
  // Record numbers start at 1, so 0 means none yet. The bytes and the name stay those of the first
  // short record; later calls move only the last number, which relies on records being read in
  // rising order.
  if (progress.first_record_past_end == 0) {
    progress.first_record_past_end = record_number;
    progress.bytes_before_end = bytes_held;
    progress.file_read_past_end = name;
  }
  progress.last_record_past_end = record_number;
}
