// Fixed-length record files: record n at byte (n - 1) * record_length, no header. Each
// open file has a record buffer that field maps bind text variables to.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/file_io.h"
#include "values/byte_moves.h"
#include "values/text.h"
#include "values/typed_keys.h"

struct RecordFile;

// A text variable bound by map_field to a slice of a record buffer. While bound it reads
// as the slice's current bytes; closing the file leaves it holding a copy of them.
struct MappedField {
  RecordFile* file = nullptr;
  char* slice = nullptr;  // the first bound byte in the buffer, while bound
  int offset = 0;
  int width = 0;
  Text own_value;

  MappedField() = default;
  MappedField(const MappedField&) = delete;
  MappedField& operator=(const MappedField&) = delete;
  ~MappedField();
};

// Inline: the record loop reads a few dozen fields per record.
inline TextView field_text(const MappedField& field) {
  if (field.file == nullptr) return field.own_value.view();
  return TextView(field.slice, static_cast<std::size_t>(field.width));
}

// Opens a file in record mode. A file opened to be read and written is created when
// missing; one opened only to be read (a run's source) must exist, a missing one is
// error 53 and nothing is created. A `directory` goes in front of the name as it is given,
// without the changes the name gets (capitals, code page 437 to UTF-8). A name that holds
// a zero byte is error 64, which `name_keys` explains when the name was typed: the keys
// of it that the console could not read. The characters typed that `name_keys` notes
// reach the file system as typed.
void open_record_file(TextView name, TextView mode, int file_number, int record_length,
                      FileAccess access = FileAccess::READ_WRITE, std::string_view directory = {},
                      const TypedKeys& name_keys = {});
void begin_field_map(int file_number);
void map_field(int width, MappedField& field);
// Record numbers count from 1: error 63 (naming the file) below 1 or when the record's
// end would reach 4 GiB. A record number that is a number of any kind is rounded half to
// even first, error 6 outside 32 bits; a whole-number counter needs no rounding.
// A read returns how many of the record's bytes the file held: fewer than its length
// when the file ends before the record does, the rest read as zero bytes.
std::size_t read_record(int file_number, std::int32_t record_number);
void write_record(int file_number, std::int32_t record_number);
std::size_t read_record(int file_number, double record_number);
void write_record(int file_number, double record_number);
void assign_field_left(MappedField& field, TextView value);

// assign_field_left for the stores of encoded numbers: a value exactly as long as a
// bound field is a plain move of a length the caller knows, which needs no call.
inline void assign_field_exact(MappedField& field, TextView value) {
  if (field.file != nullptr && value.size() == static_cast<std::size_t>(field.width) &&
      !value.empty()) {
    std::memmove(field.slice, value.data(), value.size());
    return;
  }
  assign_field_left(field, value);
}
// assign_field_left of a value of LENGTH bytes into a field of WIDTH bytes, both known
// while compiling (a conversion takes them from its layouts): the bytes move and the
// blanks fill in sizes fixed when the program is built. A value or a field of any other
// size, or a variable no longer bound, takes assign_field_left.
template <std::size_t LENGTH, std::size_t WIDTH>
inline void assign_field_fixed(MappedField& field, TextView value) {
  if (field.file == nullptr || static_cast<std::size_t>(field.width) != WIDTH ||
      value.size() != LENGTH) {
    assign_field_left(field, value);
    return;
  }
  constexpr std::size_t COUNT = LENGTH < WIDTH ? LENGTH : WIDTH;
  if constexpr (COUNT != 0) move_bytes(field.slice, value.data(), COUNT);
  if constexpr (WIDTH > COUNT) std::memset(field.slice + COUNT, ' ', WIDTH - COUNT);
}
// The record loop's batches. For as long as the loop runs, a regular old file (`source`)
// is read about 64 KiB ahead and the records written to a regular new file (`target`) are
// held and written about 1 MiB a call; with a device or a FIFO as either file the loop
// keeps one call a record, and so does everything outside the loop. Each old record read while a
// batch gathers is kept too, so that the loop can take the batch's turns again after a failed
// flush. Whatever ends the loop flushes first.
void begin_record_batches(int source, int target);
// How many records of `record_length` bytes a batch of the new file holds.
std::size_t records_in_a_batch(int record_length);
// Whether records are held, whether the next write starts a batch (never with one call
// a record), and whether the batch can take no more: the loop flushes.
bool record_batch_held();
bool record_batch_starts();
bool record_batch_full();
// Writes the held records. Returns 0 when they are all on disk; otherwise the number of
// the record whose write failed, the target left exactly as one write a record leaves it
// when that record's write fails (the records before it whole, the old bytes under it put
// back or the file cut back where it starts, nothing written after it). The failure is
// kept for replay_record_batch.
std::int32_t flush_record_batch();
// After a failed flush: the loop takes the batch's turns again from its start. The reads
// give the kept old records, the length is the target's at the batch's start grown by the
// turns' writes, which are only counted, and the write of the record that failed reports
// its failure (statement and record as the turn has them).
void replay_record_batch();
// The loop has ended (after its flush): one call a record again.
void end_record_batches();
// One call a record for every record loop from now on, as the record loop made them
// before it read ahead and wrote in batches: for the tests that compare the two.
void allow_record_batches(bool allowed);

// The file's length as this run made it: its length when it was opened, grown by the
// records written since; no system call. A device or a FIFO is asked each time.
std::int64_t file_length(int file_number);
// The name of an open file as it reached the file system (capitals, matched case).
std::string record_file_name(int file_number);
// For a check of a file that was written (--verify): the record buffer of an open file as
// its fields leave it, and the bytes of record `record_number` as the file holds them (fewer
// than a record at its end, none past it), read without the buffer.
std::string_view record_buffer_bytes(int file_number);
std::string read_record_bytes(int file_number, std::int32_t record_number);

// From now on the records written to the open file `file_number` go into a temporary file
// in its directory, locked as the file is, which the file's close renames over it: the
// file then holds exactly the records written since, and its length counts from 0. The
// file itself stays open and locked meanwhile, untouched, so that a second run into it
// is refused as before. close_all_record_files, the close after an error, a break or a
// signal, removes the temporary instead. Error 75 for a file that is not a regular one.
void write_through_temporary(int file_number);
void close_record_file(int file_number);
void close_all_record_files();

// The name of a file that this run opened or meant to open (the old file, the target)
// which `path` names now, by whatever name or link; empty when none. So that nothing
// written after the run's records (its report) takes the place of one of them.
std::string run_file_named_by(const std::string& path);
// A new run: no file opened yet.
void forget_run_file_names();
// The file that the run's report goes to (--report FILE): an old file or a target that
// it names, by any name or link, is refused at its open with error 55, as a standard
// stream into it is, before anything is written. Empty: no report file.
void note_report_file(const std::string& path);
