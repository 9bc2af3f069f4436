// The progress of the run under way: reset at its start, begun with the record loop.
#include "run/run_progress.h"

#include <utility>

void reset_run_progress() {
  the_run_progress = RunProgress{};
  the_current_record = 0;
}

void begin_conversion(double record_count, std::string target_name, int record_length) {
  RunProgress& progress = the_run_progress;
  progress.record_count = record_count;
  the_current_record = 0;
  progress.records_done = 0;
  progress.record_length = record_length;
  progress.target_name = std::move(target_name);
  progress.started = ProgressClock::now();
}
