// A small pool of decoding threads: the run's thread fills a batch with records, hands it
// to the pool, and writes out the oldest batch once it is decoded, keeping a few batches
// on their way.
#include "show/record_batches.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/processors.h"

namespace {

// Decoding threads at most: beyond them the writing of the output is what is left.
constexpr unsigned MOST_DECODERS = 4;
// Batches on their way for each decoder: decoded, being decoded, waiting.
constexpr std::size_t BATCHES_PER_DECODER = 3;

struct Batch {
  std::vector<char> records;  // room for BATCH_RECORDS records, `count` of them held
  std::size_t record_length = 0;
  std::size_t count = 0;
  std::uint64_t first_number = 0;  // the record number of the first one
  std::uint64_t first_row = 0;     // its place among the rows of the file, from 0
  std::unique_ptr<char[]> text;    // the records as the writer writes them
  std::size_t text_length = 0;
  bool decoded = false;
};

struct DecodePool {
  const RecordWriter* writer = nullptr;
  const SqlInsert* insert = nullptr;
  std::mutex lock;
  std::condition_variable work_waiting;
  std::condition_variable work_decoded;
  std::deque<Batch*> waiting;
  bool closing = false;
  std::vector<std::thread> decoders;
};

void decode(const RecordWriter& writer, const SqlInsert* insert, Batch& batch) {
  std::size_t room =
      BATCH_RECORDS * (writer.most_bytes + (insert ? insert->end_and_head.size() : 0));
  if (!batch.text) batch.text.reset(new char[room]);
  char* out = batch.text.get();
  std::uint64_t non_dates = 0;  // counted for the summary alone
  for (std::size_t i = 0; i < batch.count; ++i) {
    if (insert != nullptr) {
      std::string_view before = sql_row_prefix(*insert, batch.first_row + i);
      std::memcpy(out, before.data(), before.size());
      out += before.size();
    }
    TextView record(batch.records.data() + i * batch.record_length, batch.record_length);
    out = write_record(writer, out, record, batch.first_number + i, non_dates);
  }
  batch.text_length = static_cast<std::size_t>(out - batch.text.get());
}

void run_decoder(DecodePool& pool) {
  std::unique_lock<std::mutex> held(pool.lock);
  while (true) {
    pool.work_waiting.wait(held, [&] { return pool.closing || !pool.waiting.empty(); });
    if (pool.waiting.empty()) return;
    Batch* batch = pool.waiting.front();
    pool.waiting.pop_front();
    held.unlock();
    decode(*pool.writer, pool.insert, *batch);
    held.lock();
    batch->decoded = true;
    pool.work_decoded.notify_all();
  }
}

unsigned decoders_for_this_machine() {
  // The processors the run may use, not the machine's: under taskset or in a container
  // more decoders than processors would only take turns with the run's own thread.
  unsigned cores = usable_processors();
  // The run's own thread reads and writes; on one core it decodes too.
  return cores <= 1 ? 0 : std::min(cores - 1, MOST_DECODERS);
}

struct BatchRun {
  DecodePool pool;
  std::deque<std::unique_ptr<Batch>> on_the_way;
  std::vector<std::unique_ptr<Batch>> spare;  // written out, their buffers kept
};

void hand_over(BatchRun& run, std::unique_ptr<Batch> batch) {
  if (run.pool.decoders.empty()) {
    decode(*run.pool.writer, run.pool.insert, *batch);
    batch->decoded = true;
  } else {
    std::lock_guard<std::mutex> held(run.pool.lock);
    run.pool.waiting.push_back(batch.get());
    run.pool.work_waiting.notify_one();
  }
  run.on_the_way.push_back(std::move(batch));
}

// Writes out the oldest batch once it is decoded; false once a write has failed.
bool write_oldest(BatchRun& run, OutputStream& out) {
  Batch& oldest = *run.on_the_way.front();
  {
    std::unique_lock<std::mutex> held(run.pool.lock);
    run.pool.work_decoded.wait(held, [&] { return oldest.decoded; });
  }
  bool written = write_output(out, std::string_view(oldest.text.get(), oldest.text_length));
  run.spare.push_back(std::move(run.on_the_way.front()));
  run.on_the_way.pop_front();
  return written;
}

std::unique_ptr<Batch> next_batch(BatchRun& run, std::size_t record_length) {
  std::unique_ptr<Batch> batch;
  if (run.spare.empty()) {
    batch = std::make_unique<Batch>();
    batch->records.resize(BATCH_RECORDS * record_length);
    batch->record_length = record_length;
  } else {
    batch = std::move(run.spare.back());
    run.spare.pop_back();
  }
  batch->count = 0;
  batch->decoded = false;
  return batch;
}

void close_pool(DecodePool& pool) {
  {
    std::lock_guard<std::mutex> held(pool.lock);
    pool.closing = true;
    pool.work_waiting.notify_all();
  }
  for (std::thread& decoder : pool.decoders) decoder.join();
}

}  // namespace

void show_records_in_batches(const RecordWriter& writer, const SqlInsert* insert,
                             RecordSource& source, std::optional<std::uint64_t> count,
                             OutputStream& out) {
  BatchRun run;
  run.pool.writer = &writer;
  run.pool.insert = insert;
  for (unsigned i = decoders_for_this_machine(); i > 0; --i) {
    run.pool.decoders.emplace_back(run_decoder, std::ref(run.pool));
  }
  std::size_t most_on_the_way =
      BATCHES_PER_DECODER * std::max<std::size_t>(run.pool.decoders.size(), 1);
  std::size_t record_length = source.record_length;
  std::uint64_t shown = 0;
  std::unique_ptr<Batch> filling = next_batch(run, record_length);
  bool writing = out.error == 0;
  while (writing && (!count || shown < *count)) {
    std::optional<TextView> record = next_record(source);
    if (!record) break;
    if (filling->count == 0) {
      filling->first_number = source.records;
      filling->first_row = shown;
    }
    std::memcpy(filling->records.data() + filling->count * record_length, record->data(),
                record_length);
    ++shown;
    if (++filling->count < BATCH_RECORDS) continue;
    hand_over(run, std::move(filling));
    if (run.on_the_way.size() >= most_on_the_way) writing = write_oldest(run, out);
    filling = next_batch(run, record_length);
  }
  if (writing && filling->count > 0) hand_over(run, std::move(filling));
  while (!run.on_the_way.empty()) {
    if (writing) {
      writing = write_oldest(run, out);
    } else {
      // After a failed write the rest is only waited for, never written.
      std::unique_lock<std::mutex> held(run.pool.lock);
      Batch& oldest = *run.on_the_way.front();
      run.pool.work_decoded.wait(held, [&] { return oldest.decoded; });
      held.unlock();
      run.on_the_way.pop_front();
    }
  }
  close_pool(run.pool);
  if (insert != nullptr && writing) write_output(out, sql_last_row_end(shown));
}
