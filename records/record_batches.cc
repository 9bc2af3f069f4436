// The record loop's batches: the old file read a window ahead, the new records held and
// written many a call, the old records of the batch kept for a replay, and a failed flush
// turned into the failure of the one record whose write would have failed.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "platform/file_io.h"
#include "records/record_file.h"
#include "records/record_file_entry.h"

namespace {

// 16-64 KiB read best: a larger window falls out of the processor's cache on tmpfs.
constexpr std::size_t WINDOW_BYTES = 64 * 1024;
// On a disk the gain grows up to about 1 MiB a write; on tmpfs it is flat.
constexpr std::size_t BATCH_BYTES = 1024 * 1024;

// Whole records of `length` bytes in about `bytes`, at least one.
std::size_t records_in(std::size_t bytes, int length) {
  return std::max<std::size_t>(1, bytes / static_cast<std::size_t>(length));
}

// The old file's bytes from `position`, read ahead. After a window read that failed or
// came back short of a record, the rest is read one record a call, so that the record
// where the file fails or ends is read as it always was.
struct ReadWindow {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;
  std::uint64_t position = 0;
  std::size_t held = 0;
  bool given_up = false;
};

// The new records of consecutive record numbers, not yet written.
struct WriteBatch {
  std::unique_ptr<char[]> bytes;
  std::size_t capacity = 0;  // records
  std::size_t count = 0;
  std::uint64_t position = 0;       // of the first held record
  std::uint64_t size_before = 0;    // the target's length before the first held record
  std::unique_ptr<char[]> covered;  // the old bytes under the batch, for a failed write
};

// The old records read since the batch began, with the bytes the file held of each.
struct ReadLog {
  std::unique_ptr<char[]> bytes;
  std::vector<std::size_t> held;
  std::size_t next_replayed = 0;
};

// The failure of a flush, kept until the replay reaches its record.
struct KeptFailure {
  std::uint64_t position = 0;  // of the record that failed
  RecordWriteFailure failure;
  std::uint64_t size_before = 0;  // the target's length at the start of the batch
  std::uint64_t size_after = 0;   // and after the failure
};

struct RecordBatches {
  bool allowed = true;
  RecordFile* source = nullptr;
  RecordFile* target = nullptr;
  ReadWindow window;
  WriteBatch batch;
  ReadLog log;
  KeptFailure kept;
  bool replaying = false;
};

RecordBatches batches;

std::size_t length_of(const RecordFile& file) {
  return static_cast<std::size_t>(file.record_length);
}

void keep_in_log(const RecordFile& file, std::size_t held) {
  ReadLog& log = batches.log;
  // A turn reads one record: a batch of N records is N reads, and one more for the turn
  // that ended the loop before its write.
  if (log.held.size() == batches.batch.capacity + 1) report_error(ERROR_ILLEGAL_ARGUMENT);
  std::size_t length = length_of(file);
  std::memcpy(log.bytes.get() + log.held.size() * length, file.record_buffer.get(), length);
  log.held.push_back(held);
}

// The record at `position` from the window, reading a new window from there when it does
// not hold the whole record; the bytes the file held of it.
std::size_t read_through_window(RecordFile& file, std::uint64_t position) {
  ReadWindow& window = batches.window;
  std::size_t length = length_of(file);
  if (window.capacity != 0 && !window.given_up) {
    bool inside = position >= window.position && position + length <= window.position + window.held;
    if (!inside) {
      FileOutcome read = read_file_at(file.handle, window.bytes.get(), window.capacity, position);
      window.position = position;
      window.held = read.status.failed() ? 0 : read.bytes;
      inside = window.held >= length;
      window.given_up = !inside;
    }
    if (inside) {
      std::memcpy(file.record_buffer.get(), window.bytes.get() + (position - window.position),
                  length);
      return length;
    }
  }
  return read_record_at(file, position);
}

std::size_t replay_read(RecordFile& file) {
  ReadLog& log = batches.log;
  // The replay takes the turns that read these records: it can ask for no other.
  if (log.next_replayed == log.held.size()) report_error(ERROR_ILLEGAL_ARGUMENT);
  std::size_t length = length_of(file);
  std::size_t index = log.next_replayed++;
  std::memcpy(file.record_buffer.get(), log.bytes.get() + index * length, length);
  return log.held[index];
}

// Writes the held records one call each from the batch's start, as the loop would have:
// after the one read of the old bytes under the batch failed or came back short.
std::size_t write_one_by_one(RecordFile& file, KeptFailure& kept) {
  WriteBatch& batch = batches.batch;
  std::size_t length = length_of(file);
  file.known_size = batch.size_before;
  for (std::size_t i = 0; i < batch.count; ++i) {
    std::uint64_t position = batch.position + i * length;
    RecordWriteFailure failure = write_record_at(file, batch.bytes.get() + i * length, position);
    if (failure.failed()) {
      kept.position = position;
      kept.failure = failure;
      return i;
    }
  }
  return batch.count;
}

// Writes the held records in one call; when it stops short or fails inside record k, the
// records before k stay, and the file is left as k's own failed write leaves it: the old
// bytes under what it stored put back, the file cut back to its length before k.
std::size_t write_at_once(RecordFile& file, KeptFailure& kept) {
  WriteBatch& batch = batches.batch;
  std::size_t length = length_of(file);
  FileOutcome outcome =
      write_file_at(file.handle, batch.bytes.get(), batch.count * length, batch.position);
  if (!outcome.status.failed()) return batch.count;
  std::size_t whole = outcome.bytes / length;
  std::uint64_t start = batch.position + whole * length;
  std::size_t stored = outcome.bytes - whole * length;
  std::uint64_t before = whole == 0 ? batch.size_before : std::max(batch.size_before, start);
  std::size_t old_under =
      start < batch.size_before
          ? static_cast<std::size_t>(std::min<std::uint64_t>(stored, batch.size_before - start))
          : 0;
  // Within the covered bytes: the old end lies before the end of the batch.
  if (old_under != 0) {
    write_file_at(file.handle, batch.covered.get() + whole * length, old_under, start);
  }
  file.known_size = before;
  if (start + length > before && cut_file(file.handle, before).failed()) {
    file_size(file.handle, file.known_size);
  }
  kept.position = start;
  kept.failure = {FileOperation::WRITE, outcome.status};
  return whole;
}

void give_up_batches() {
  if (batches.source != nullptr) batches.source->batched = false;
  if (batches.target != nullptr) batches.target->batched = false;
  batches.source = nullptr;
  batches.target = nullptr;
  batches.replaying = false;
  batches.batch.count = 0;
  batches.log.held.clear();
}

// Flushes outside the loop's own order (a write that is not the next record, a close):
// a failure is reported at once.
void flush_or_report() {
  if (flush_record_batch() == 0) return;
  const KeptFailure& kept = batches.kept;
  RecordFile& file = *batches.target;
  report_file_failure(kept.failure.operation, file.name, kept.failure.status);
}

}  // namespace

void allow_record_batches(bool allowed) { batches.allowed = allowed; }

std::size_t records_in_a_batch(int record_length) { return records_in(BATCH_BYTES, record_length); }

void begin_record_batches(int source, int target) {
  give_up_batches();
  if (!batches.allowed) return;
  RecordFile& old_file = opened_record_file(source);
  RecordFile& new_file = opened_record_file(target);
  ReadWindow& window = batches.window;
  window = ReadWindow{};
  if (old_file.length_is_kept) {
    window.capacity = records_in(WINDOW_BYTES, old_file.record_length) * length_of(old_file);
    window.bytes = std::make_unique_for_overwrite<char[]>(window.capacity);
  }
  // Records from a FIFO or a device come as fast as their writer sends them: each goes
  // to disk, and to the screen, in its own turn.
  if (new_file.length_is_kept && old_file.length_is_kept) {
    WriteBatch& batch = batches.batch;
    batch.capacity = records_in_a_batch(new_file.record_length);
    batch.bytes = std::make_unique_for_overwrite<char[]>(batch.capacity * length_of(new_file));
    batch.covered.reset();
    new_file.batched = true;
    batches.target = &new_file;
    batches.log.bytes =
        std::make_unique_for_overwrite<char[]>((batch.capacity + 1) * length_of(old_file));
    batches.log.held.reserve(batch.capacity + 1);
  }
  if (window.capacity != 0 || batches.target != nullptr) {
    old_file.batched = true;
    batches.source = &old_file;
  }
}

bool record_batch_held() { return batches.target != nullptr && batches.batch.count != 0; }

bool record_batch_starts() { return batches.target != nullptr && batches.batch.count == 0; }

bool record_batch_full() {
  return batches.target != nullptr && batches.batch.count == batches.batch.capacity;
}

std::size_t read_batched_record(RecordFile& file, std::uint64_t position) {
  if (&file != batches.source) {
    // The target read back: what it holds is on disk first.
    if (&file == batches.target && !batches.replaying) flush_or_report();
    return read_record_at(file, position);
  }
  if (batches.replaying) return replay_read(file);
  std::size_t held = read_through_window(file, position);
  if (batches.target != nullptr) keep_in_log(file, held);
  return held;
}

void write_batched_record(RecordFile& file, std::uint64_t position) {
  std::size_t length = length_of(file);
  WriteBatch& batch = batches.batch;
  if (batches.replaying) {
    if (position < batches.kept.position) {
      file.known_size = std::max(file.known_size, position + length);
      return;
    }
    batches.replaying = false;
    file.known_size = batches.kept.size_after;
    report_file_failure(batches.kept.failure.operation, file.name, batches.kept.failure.status);
  }
  if (batch.count == batch.capacity ||
      (batch.count != 0 && position != batch.position + batch.count * length)) {
    flush_or_report();
  }
  if (batch.count == 0) {
    batch.position = position;
    batch.size_before = file.known_size;
  }
  std::memcpy(batch.bytes.get() + batch.count * length, file.record_buffer.get(), length);
  ++batch.count;
  file.written = true;
  file.known_size = std::max(file.known_size, position + length);
}

std::int32_t flush_record_batch() {
  if (batches.target == nullptr || batches.batch.count == 0) return 0;
  RecordFile& file = *batches.target;
  WriteBatch& batch = batches.batch;
  std::size_t length = length_of(file);
  std::size_t bytes = batch.count * length;
  // The old bytes under the batch in one read, in place of one read under each record.
  std::size_t covered = 0;
  bool covered_whole = true;
  if (batch.position < batch.size_before) {
    covered = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes, batch.size_before - batch.position));
    if (!batch.covered)
      batch.covered = std::make_unique_for_overwrite<char[]>(batch.capacity * length);
    FileOutcome read = read_file_at(file.handle, batch.covered.get(), covered, batch.position);
    covered_whole = !read.status.failed() && read.bytes == covered;
  }
  KeptFailure kept;
  kept.size_before = batch.size_before;
  std::size_t written = covered_whole ? write_at_once(file, kept) : write_one_by_one(file, kept);
  std::size_t count = batch.count;
  batch.count = 0;
  if (written == count) {
    batches.log.held.clear();
    return 0;
  }
  kept.size_after = file.known_size;
  batches.kept = kept;
  return static_cast<std::int32_t>(kept.position / length) + 1;
}

void replay_record_batch() {
  if (batches.target == nullptr) return;
  batches.target->known_size = batches.kept.size_before;
  batches.log.next_replayed = 0;
  batches.replaying = true;
}

void end_record_batches() {
  if (batches.target != nullptr && !batches.replaying) flush_or_report();
  give_up_batches();
}

RecordWriteFailure leave_record_batches(RecordFile& file) {
  RecordWriteFailure failure;
  if (&file == batches.source) {
    file.batched = false;
    batches.source = nullptr;
  }
  // The loop flushes before it ends, so a close finds no records held back; should one,
  // they are written before the file is closed.
  if (&file == batches.target) {
    if (!batches.replaying && batches.batch.count != 0 && flush_record_batch() != 0) {
      failure = batches.kept.failure;
    }
    give_up_batches();
  }
  return failure;
}
