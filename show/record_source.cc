// Reading whole records through the file layer: the buffer is refilled when the next
// record is not all in it; what is left over at the end of the file is a partial record.
#include "show/record_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/file_io.h"
#include "platform/name_matching.h"

namespace {

// Small enough to stay in the processor's caches while its records are written out.
constexpr std::size_t READ_CHUNK = 64 * 1024;

// A failed read whose errno says nothing is still a failure.
int reason_of(const FileStatus& status) {
  return status.system_error != 0 ? status.system_error : EIO;
}

// Moves what is left of the buffer to its front and reads until it is full or the file
// ends.
void refill(RecordSource& source) {
  std::size_t left = source.held - source.next;
  std::memmove(source.buffer.data(), source.buffer.data() + source.next, left);
  source.held = left;
  source.next = 0;
  char* into = source.buffer.data() + left;
  std::size_t want = source.buffer.size() - left;
  FileOutcome got = source.regular ? read_file_at(source.handle, into, want, source.position)
                                   : read_file_on(source.handle, into, want);
  source.held += got.bytes;
  source.position += got.bytes;
  if (got.status.failed()) source.error = reason_of(got.status);
  if (got.bytes < want) source.at_end = true;
}

// Where the next record starts in a regular file: the bytes read ahead into the buffer
// are not yet handed out.
std::uint64_t next_record_position(const RecordSource& source) {
  return source.position - (source.held - source.next);
}

// The whole records of a regular file from the next one to its end as it was opened.
std::uint64_t records_left(const RecordSource& source) {
  std::uint64_t from = next_record_position(source);
  return source.size > from ? (source.size - from) / source.record_length : 0;
}

}  // namespace

RecordSource open_record_source(const std::string& path, std::size_t record_length) {
  RecordSource source;
  source.record_length = record_length;
  std::size_t records_per_chunk = READ_CHUNK / record_length + 1;
  source.buffer.resize(records_per_chunk * record_length);
  if (path == STANDARD_INPUT_PATH) {
    source.handle = STANDARD_INPUT_HANDLE;
    source.borrowed = true;
    return source;
  }
  OpenedFile opened = open_path_waiting(match_name_case(path));
  if (opened.status.failed()) {
    source.error = reason_of(opened.status);
    source.at_end = true;
    return source;
  }
  source.handle = opened.handle;
  source.regular = opened.regular;
  if (source.regular) {
    FileStatus measured = file_size(source.handle, source.size);
    if (measured.failed()) source.regular = false;  // read through as a pipe would be
  }
  return source;
}

std::optional<TextView> next_record(RecordSource& source) {
  if (source.held - source.next < source.record_length) {
    if (!source.at_end) refill(source);
    std::size_t left = source.held - source.next;
    if (left < source.record_length) {
      // A read error ends the records without making what was read a record.
      source.partial_bytes = source.error == 0 ? left : 0;
      return std::nullopt;
    }
  }
  TextView record(source.buffer.data() + source.next, source.record_length);
  source.next += source.record_length;
  ++source.records;
  return record;
}

void skip_records(RecordSource& source, std::uint64_t count) {
  if (source.regular && !source.at_end) {
    std::uint64_t passed = std::min(count, records_left(source));
    source.position = next_record_position(source) + passed * source.record_length;
    source.held = 0;
    source.next = 0;
    source.records += passed;
    count -= passed;
  }
  // The rest, and everything of a pipe, is read: a file that has grown since it was
  // opened may hold more records than its size said.
  while (count > 0 && next_record(source)) --count;
}

void count_records(RecordSource& source) {
  if (source.regular && !source.at_end) {
    std::uint64_t from = next_record_position(source);
    std::uint64_t whole = records_left(source);
    source.records += whole;
    std::uint64_t end = from + whole * source.record_length;
    source.partial_bytes = source.size > end ? static_cast<std::size_t>(source.size - end) : 0;
    source.at_end = true;
    return;
  }
  while (next_record(source)) {
  }
}

void close_record_source(RecordSource& source) {
  if (source.handle >= 0 && !source.borrowed) close_file(source.handle);
  source.handle = -1;
}
