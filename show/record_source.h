// The file read as a stream of whole records, a large chunk at a time, so that memory
// stays the same whatever the file's size. Pipes and devices read like files; a regular
// file is read at positions, so that records before the first one shown, or all of them
// for a count, need not be read at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "values/text.h"

struct RecordSource {
  int handle = -1;             // -1 when the open failed
  bool borrowed = false;       // standard input: read, never closed
  bool regular = false;        // a regular file: its size is known, its reads positioned
  std::uint64_t size = 0;      // a regular file's size when it was opened
  std::uint64_t position = 0;  // where the next read of a regular file starts
  std::size_t record_length = 0;
  std::vector<char> buffer;       // a whole number of records
  std::size_t held = 0;           // bytes in the buffer
  std::size_t next = 0;           // where the next record starts in the buffer
  std::uint64_t records = 0;      // whole records handed out or passed over so far
  std::size_t partial_bytes = 0;  // bytes of a record cut short by the end of the file
  bool at_end = false;            // the end of the file (or a read error) was met
  int error = 0;                  // the errno of a failed open or read
};

// The path that names standard input, read through as a stream from where it stands.
constexpr std::string_view STANDARD_INPUT_PATH = "-";

// Opens `path` for reading only (never as the controlling terminal, and closed for any
// program this one would start), its components matched without regard to case as the
// programs match them (persfile finds PERSFILE); on failure `error` holds the reason. A
// FIFO's open waits for its writer, as cat's does.
RecordSource open_record_source(const std::string& path, std::size_t record_length);

// The next whole record, or nothing at the end of the file or after a read error. The
// view lasts until the next call.
std::optional<TextView> next_record(RecordSource& source);

// Passes over the next `count` records, fewer when the file ends first: a regular file
// by moving on to the first record after them, anything else by reading them.
void skip_records(RecordSource& source, std::uint64_t count);

// Counts the records to the end of the file and the bytes of a partial one after them:
// a regular file from its size, anything else by reading it through.
void count_records(RecordSource& source);

void close_record_source(RecordSource& source);
