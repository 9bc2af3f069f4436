// Reading whole records: the buffer is refilled with fread when the next record is not
// all in it; what is left over at the end of the file is a partial record.
#include "show/record_source.h"

#include <cerrno>
#include <cstring>

#include "platform/name_matching.h"

namespace {

constexpr std::size_t READ_CHUNK = 256 * 1024;

// Moves what is left of the buffer to its front and reads until it is full or the file
// ends.
void refill(RecordSource& source) {
  std::size_t left = source.held - source.next;
  std::memmove(source.buffer.data(), source.buffer.data() + source.next, left);
  source.held = left;
  source.next = 0;
  errno = 0;
  std::size_t want = source.buffer.size() - left;
  std::size_t got = std::fread(source.buffer.data() + left, 1, want, source.file);
  source.held += got;
  if (got < want) {
    source.at_end = true;
    if (std::ferror(source.file) != 0) source.error = errno != 0 ? errno : EIO;
  }
}

}  // namespace

RecordSource open_record_source(const std::string& path, std::size_t record_length) {
  RecordSource source;
  source.record_length = record_length;
  errno = 0;
  source.file = std::fopen(match_name_case(path).c_str(), "rb");
  if (source.file == nullptr) {
    source.error = errno != 0 ? errno : ENOENT;
    source.at_end = true;
    return source;
  }
  std::size_t records_per_chunk = READ_CHUNK / record_length + 1;
  source.buffer.resize(records_per_chunk * record_length);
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

void close_record_source(RecordSource& source) {
  if (source.file != nullptr) std::fclose(source.file);
  source.file = nullptr;
}
