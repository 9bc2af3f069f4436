// The record loop's state kept at the start of each batch, its batches and its replay.
#include "frame/record_loop.h"

#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "run/break_key.h"
#include "screen/console_device.h"

// After a failed flush, run_record_loop goes back to the state kept at the batch's start and takes
// its turns again up to the failed write.
void keep_loop_state(LoopState& state) {
  state.screen = the_screen();
  state.statements = the_statements;
  state.current_record = the_current_record;
  state.progress = the_run_progress;
}

void restore_loop_state(const LoopState& state) {
  the_screen() = state.screen;
  the_statements = state.statements;
  the_current_record = state.current_record;
  the_run_progress = state.progress;
}

void begin_loop_batches(int source, int target) {
  begin_record_batches(source, target);
  if (record_batch_starts()) hold_screen_changes();
}

// After a failure the held changes stay undrawn, as their records may not be on disk.
bool flush_loop_batch() {
  if (flush_record_batch() != 0) return false;
  if (record_batch_starts()) show_held_changes(the_screen(), true);
  return true;
}

// Asks whether changes are held before end_record_batches switches the batching off.
void end_loop_batches() {
  bool held = record_batch_starts() || record_batch_held();
  end_record_batches();
  if (held) show_held_changes(the_screen(), false);
}

// Without the deferral a break could end the replay before the failed write is met.
void begin_loop_replay() {
  replay_record_batch();
  defer_breaks(true);
}

void end_loop_replay() { defer_breaks(false); }

void replay_missed_its_record() { report_error(ERROR_ILLEGAL_ARGUMENT); }
