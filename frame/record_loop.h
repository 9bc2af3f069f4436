// The record loop of a conversion run around its turns: the old file read ahead and the
// new records written in batches, with every result exactly as one read and one write a
// record give it. Nothing the device draws runs ahead of what is on disk; every way out
// of the loop (its end, an error, a break, a signal that ends the run) flushes first; and
// a flush that fails inside record k ends the run as the write of k would have ended it:
// the loop goes back to the state it kept at the start of the batch and takes the turns
// again up to k, drawing nothing and deferring breaks, so that the screen, the statement,
// the record, the counters and the lines beside the screen are those of record k.
#pragma once

#include <cstdint>

#include "errors/statement_counter.h"
#include "records/record_file.h"
#include "run/run_progress.h"
#include "screen/screen.h"

// What a turn of the loop changes besides the files and the loop's own counter.
struct LoopState {
  TextScreen screen;
  StatementState statements;
  std::int64_t current_record = 0;
  RunProgress progress;
};

// The state now, and back to it.
void keep_loop_state(LoopState& state);
void restore_loop_state(const LoopState& state);

// The batches switched on for the loop, the device held while records are not on disk.
void begin_loop_batches(int source, int target);
// Flushes the batch: true when its records are all on disk (the device then hears of the
// changes it missed), false when the write of one failed.
bool flush_loop_batch();
// The loop has ended, its batch flushed: one call a record again, the device told.
void end_loop_batches();
// The replay after a failed flush: breaks wait, the device stays held.
void begin_loop_replay();
void end_loop_replay();
// A replay that took every turn again without meeting the failed write: a fault of the
// program.
[[noreturn]] void replay_missed_its_record();

// Runs the turns `turn` while `more` holds, reading the file `source` and writing the
// file `target`, with `record_number` the loop's counter (a turn advances it and ends at
// the loop's test statement).
template <typename Counter, typename Test, typename Turn>
void run_record_loop(int source, int target, Counter& record_number, Test more, Turn turn) {
  LoopState at_batch_start;
  Counter counter_at_batch_start = record_number;
  auto replay = [&] {
    restore_loop_state(at_batch_start);
    record_number = counter_at_batch_start;
    begin_loop_replay();
    try {
      while (more()) turn();
    } catch (...) {
      end_loop_replay();
      end_loop_batches();
      throw;
    }
    end_loop_replay();
    replay_missed_its_record();
  };
  begin_loop_batches(source, target);
  try {
    while (more()) {
      if (record_batch_starts()) {
        keep_loop_state(at_batch_start);
        counter_at_batch_start = record_number;
      }
      turn();
      if (record_batch_full() && !flush_loop_batch()) replay();
    }
  } catch (...) {
    // An error, a break or a signal: what the batch holds goes to disk first, and a
    // failure of that wins, as the run never got past it.
    if (record_batch_held() && !flush_loop_batch()) replay();
    end_loop_batches();
    throw;
  }
  if (!flush_loop_batch()) replay();
  end_loop_batches();
}
