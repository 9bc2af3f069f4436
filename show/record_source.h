// The file read as a stream of whole records, a large chunk at a time, so that memory
// stays the same whatever the file's size. Pipes and devices read like files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "values/text.h"

struct RecordSource {
  std::FILE* file = nullptr;
  std::size_t record_length = 0;
  std::vector<char> buffer;       // a whole number of records
  std::size_t held = 0;           // bytes in the buffer
  std::size_t next = 0;           // where the next record starts in the buffer
  std::uint64_t records = 0;      // whole records handed out so far
  std::size_t partial_bytes = 0;  // bytes of a record cut short by the end of the file
  bool at_end = false;            // the end of the file (or a read error) was met
  int error = 0;                  // the errno of a failed open or read
};

// Opens `path` for reading, its components matched without regard to case as the
// programs match them (persfile finds PERSFILE); on failure `error` holds the reason.
RecordSource open_record_source(const std::string& path, std::size_t record_length);

// The next whole record, or nothing at the end of the file or after a read error. The
// view lasts until the next call.
std::optional<TextView> next_record(RecordSource& source);

void close_record_source(RecordSource& source);
