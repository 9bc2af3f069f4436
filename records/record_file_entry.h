// The open record files as the records folder itself sees them: the entry of one file
// and the reads and writes of one record at a position, which the record loop's batches
// (record_batches.cc) fall back on. Not for the layers above, which use record_file.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/failures.h"
#include "platform/file_io.h"

struct MappedField;

// The variables bound to a file's buffer, and where the next map_field binds.
struct FieldMap {
  int field_cursor = 0;
  std::vector<MappedField*> bound;  // each variable once, in the order first bound
};

// A target written through a temporary file (--replace): the target's own handle, open
// and locked but never written, and the temporary that takes its place at a normal close.
struct Replacement {
  int target_handle = -1;
  bool target_created = false;  // the run made the target: nothing is left of it after all
  std::string temporary;
  std::string final_path;  // the target's name, its links followed
};

struct RecordFile {
  int file_number = 0;
  int handle = -1;
  std::string name;       // as it reached the file system, for the explanation of a failure
  FileIdentity identity;  // the file itself, whichever name it was opened by
  bool created = false;   // this run made it: its directory is forced to disk with it
  int record_length = 0;
  std::unique_ptr<char[]> record_buffer;
  FieldMap field_map;
  // The file's length as this run made it: learnt when the file is opened and grown by
  // its own writes, so that a failed write can be cut back and asking for the length
  // costs no system call. Records held in a batch count as written.
  std::uint64_t known_size = 0;
  // A device or a FIFO has a length of its own: the system is asked for it each time.
  bool length_is_kept = false;
  // A FIFO or a device without positions: its records are read in their order, from
  // `next_position` on, and once it has ended every record after it is past its end.
  bool sequential = false;
  std::uint64_t next_position = 0;
  bool ended = false;
  // The old bytes that the record write under way covers, to put back if it fails.
  std::unique_ptr<char[]> covered_bytes;
  bool written = false;  // a record has been written to it since it was opened
  // Its reads or writes go through the record loop's batches.
  bool batched = false;
  std::unique_ptr<Replacement> replacement;  // its records go to a temporary file
};

// A failed file operation of a record write: which one and how it ended.
struct RecordWriteFailure {
  FileOperation operation = FileOperation::NONE;
  FileStatus status;

  bool failed() const { return operation != FileOperation::NONE; }
};

// The entry of the open file `file_number`: error 52 when none is open under it.
RecordFile& opened_record_file(int file_number);

[[noreturn]] void report_file_failure(FileOperation operation, std::string_view name,
                                      const FileStatus& status);

// One read of one record at `position` into the record buffer, the part past the end of
// the file as zero bytes; returns the bytes the file held. A failure is reported.
std::size_t read_record_at(RecordFile& file, std::uint64_t position);

// One write of `bytes`, a record, at `position`, the old bytes under it read first. A
// failure leaves the file as it was before the write (the old bytes it stored over put
// back, what it added cut off) and is returned, not reported.
RecordWriteFailure write_record_at(RecordFile& file, const char* bytes, std::uint64_t position);

// For the batches: the record loop's reads of `file` at `position` (the bytes the file
// held of the record), and its writes.
std::size_t read_batched_record(RecordFile& file, std::uint64_t position);
void write_batched_record(RecordFile& file, std::uint64_t position);
// `file` is being closed: it takes no further part in the batches; records it still held
// are written first, and a failure of that is returned.
RecordWriteFailure leave_record_batches(RecordFile& file);

// The close of a file written through a temporary file, after its held records: when
// `keep`, the temporary forced to disk, renamed over the target and the directory forced;
// else (or when one of those fails) the temporary removed, and a target the run created
// too. Both handles are closed. The first failure is left in `status` and `operation`,
// which hold the failure before it on entry.
void end_replacement(RecordFile& file, bool keep, FileStatus& status, FileOperation& operation);
