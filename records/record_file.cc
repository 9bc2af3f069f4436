// Record files over the thin file layer: the table of open files, their record buffers
// and the field maps that bind text variables to slices of them.
#include "records/record_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "errors/statement_counter.h"
#include "platform/file_io.h"
#include "platform/name_matching.h"
#include "records/file_errors.h"
#include "records/record_file_entry.h"
#include "run/break_key.h"
#include "values/byte_moves.h"
#include "values/cp437_glyphs.h"
#include "values/value_encodings.h"

namespace {

constexpr int MAX_RECORD_LENGTH = 32735;
constexpr int FILE_BOOKKEEPING = 32;
constexpr std::size_t MAX_NAME_LENGTH = 255;
constexpr std::uint64_t POSITION_LIMIT = std::uint64_t{1} << 32;

constexpr char EMPTY_NAME[] = "the name is empty";
constexpr char ZERO_BYTE_IN_NAME[] = "the name holds a zero byte";
constexpr char NOT_UTF8_IN_NAME[] =
    "the name holds a typed byte that is not UTF-8, read as a zero byte";
constexpr char NOT_IN_CODE_PAGE_IN_NAME[] =
    "the name holds a typed character that code page 437 does not have, read as a zero byte";
constexpr char ACTS_ON_SCREEN_IN_NAME[] =
    "the name holds a typed character whose code the screen acts on (the glyph of a control "
    "code), read as a zero byte";
constexpr char RECORD_BELOW_ONE[] = "the record number is below 1";
constexpr char RECORD_PAST_LIMIT[] = "the record's end would reach 4 GiB";
constexpr char RECORD_GONE_BY[] = "the file is read in order, and this record has gone by";
constexpr char SAME_FILE[] = "it is the same file as";  // followed by the other's name
constexpr char STANDARD_OUTPUT[] = "standard output";
constexpr char STANDARD_ERROR[] = "standard error";
constexpr int STDOUT_STREAM = 1;
constexpr char LOCKED_BY_WRITER[] = "another run is writing it";
constexpr char LOCKED_BY_READER[] = "another run is reading it";
// A lock whose holder may be another program, or a run where the system cannot tell.
constexpr char LOCK_HELD[] = "a lock is held on it";

}  // namespace

struct FileTable {
  std::vector<std::unique_ptr<RecordFile>> files;
  RecordFile* mapping = nullptr;              // the file of the last begin_field_map
  std::vector<std::string> names_of_the_run;  // every file the run set out to open
};

void report_file_failure(FileOperation operation, std::string_view name, const FileStatus& status) {
  report_file_error(error_for_file_fault(status.fault), operation, name, status.system_error);
}

namespace {

// A global because records are reached by their file numbers from any statement, as a
// run's statements name them, and the frame closes whatever is open at any end.
FileTable file_table;
std::string report_file;         // where the run's report goes, "" when nowhere
std::string report_named;        // "the report FILE", as a refusal names it
std::string refused_for_report;  // the run file refused for the report's sake, if any

RecordFile* find_file(int file_number) {
  for (auto& file : file_table.files) {
    if (file->file_number == file_number) return file.get();
  }
  return nullptr;
}

}  // namespace

RecordFile& opened_record_file(int file_number) {
  RecordFile* file = find_file(file_number);
  if (file == nullptr) report_error(ERROR_FILE_NOT_OPEN);
  return *file;
}

namespace {

void unbind(MappedField& field) {
  auto& bound = field.file->field_map.bound;
  bound.erase(std::find(bound.begin(), bound.end(), &field));
  field.file = nullptr;
}

void check_mode(TextView mode) {
  if (mode.empty() || (mode[0] != 'R' && mode[0] != 'r')) report_error(ERROR_BAD_FILE_MODE);
}

// Why a name holds the zero byte at `position`: a key without a character (a function
// key), or a typed key that the console could not read.
const char* zero_byte_reason(const TypedKeys& name_keys, std::size_t position) {
  switch (name_keys.unreadable_at(position)) {
    case UnreadableKey::NOT_UTF8:
      return NOT_UTF8_IN_NAME;
    case UnreadableKey::NOT_IN_CODE_PAGE:
      return NOT_IN_CODE_PAGE_IN_NAME;
    case UnreadableKey::ACTS_ON_SCREEN:
      return ACTS_ON_SCREEN_IN_NAME;
    case UnreadableKey::NONE:
      break;
  }
  return ZERO_BYTE_IN_NAME;
}

// The name as handed to the file system: its first 255 characters in UTF-8, the names
// of Linux, with small letters a to z made capitals and nothing else changed. Codes
// below 128 are the bytes they are; the others are the characters of code page 437 that
// the screen shows (code 130 gives e acute); a character typed that its code does not
// tell (the glyph of a control code, beta) is the character typed. So a name typed in
// UTF-8 reaches the file system as typed, never with a control byte it did not have. A
// zero byte cannot be passed on, so the name is refused.
std::string file_system_name(TextView name, const TypedKeys& name_keys) {
  TextView kept = name.substr(0, MAX_NAME_LENGTH);
  std::string result;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    auto code = static_cast<std::uint8_t>(kept[i]);
    if (code >= 'a' && code <= 'z') {
      result += static_cast<char>(code - 'a' + 'A');
    } else {
      append_utf8(result, typed_character(kept, name_keys, i));
    }
  }
  if (result.empty())
    report_file_error(ERROR_BAD_FILE_NAME, FileOperation::OPEN, "", 0, EMPTY_NAME);
  std::size_t zero = kept.find('\0');
  if (zero != TextView::npos) {
    report_file_error(ERROR_BAD_FILE_NAME, FileOperation::OPEN, result, 0,
                      zero_byte_reason(name_keys, zero));
  }
  return result;
}

// Takes the file out of the table, keeps every variable bound to it as a copy of its
// slice, closes it and gives its storage back; a failure is reported last. A file that
// was written to is forced to disk first, so that a write error the file system reports
// late (on the sync or the close) ends the run as an error and a normal end means the
// records are on disk; a file that this run created has its directory forced as well,
// so that its name is on disk too. A file that was only read is not synced.
// `keep` is false for the close of every file at the end of a run that did not end
// normally: a target written through a temporary file keeps what it held then.
void close_file_entry(std::vector<std::unique_ptr<RecordFile>>::iterator entry, bool keep) {
  std::unique_ptr<RecordFile> file = std::move(*entry);
  file_table.files.erase(entry);
  RecordWriteFailure held = file->batched ? leave_record_batches(*file) : RecordWriteFailure{};
  if (file_table.mapping == file.get()) file_table.mapping = nullptr;
  release_text_storage(FILE_BOOKKEEPING + file->record_length);
  FileStatus status = held.status;
  FileOperation operation = held.operation;
  if (file->replacement) {
    end_replacement(*file, keep, status, operation);
  } else {
    if (!status.failed()) {
      status = file->written ? sync_file(file->handle) : FileStatus{};
      operation = FileOperation::SYNC;
    }
    if (!status.failed() && file->created) {
      status = sync_directory_of(file->name);
      operation = FileOperation::SYNC_DIRECTORY;
    }
    FileStatus closed = close_file(file->handle);
    if (!status.failed()) {
      status = closed;
      operation = FileOperation::CLOSE;
    }
  }
  // Every variable is unbound before any copy is taken: a copy that finds the text
  // storage full must not leave a variable pointing into the freed buffer.
  for (MappedField* field : file->field_map.bound) field->file = nullptr;
  for (MappedField* field : file->field_map.bound) {
    field->own_value = Text(TextView(file->record_buffer.get() + field->offset,
                                     static_cast<std::size_t>(field->width)));
  }
  if (status.failed()) report_file_failure(operation, file->name, status);
}

// Keeps the bytes of the file that a write of `length` bytes at `position` covers and
// returns how many there are: none for a write at or past the end of the file.
FileOutcome keep_covered_bytes(RecordFile& file, std::uint64_t position, std::size_t length) {
  if (position >= file.known_size) return FileOutcome{};
  auto held = static_cast<std::size_t>(std::min<std::uint64_t>(length, file.known_size - position));
  FileOutcome kept = read_file_at(file.handle, file.covered_bytes.get(), held, position);
  // A read stops short only at the end of the file: it ends there now.
  if (!kept.status.failed() && kept.bytes < held) file.known_size = position + kept.bytes;
  return kept;
}

// A variable no longer bound keeps its length, as the slice it was.
[[gnu::noinline]] void assign_unbound_field(MappedField& field, TextView value) {
  std::string padded(field.own_value.view());
  std::size_t count = std::min(value.size(), padded.size());
  padded.replace(0, count, value.substr(0, count));
  std::fill(padded.begin() + static_cast<std::ptrdiff_t>(count), padded.end(), ' ');
  field.own_value = Text(padded);
}

}  // namespace

namespace {

// Gives back what an open that is refused took: its handle and its storage.
void undo_open(const RecordFile& file) {
  if (file.handle >= 0) close_file(file.handle);
  release_text_storage(FILE_BOOKKEEPING + file.record_length);
}

[[noreturn]] void refuse_open(const RecordFile& file, FileOperation operation,
                              const FileStatus& status) {
  undo_open(file);
  report_file_failure(operation, file.name, status);
}

// The open file that `identity` names, whatever name it was opened by; null when none.
const RecordFile* file_open_as(const FileIdentity& identity) {
  for (const auto& file : file_table.files) {
    if (file->identity == identity) return file.get();
  }
  return nullptr;
}

// One file open twice, such as a target that is the source by a link or by another
// spelling of its name, would be written while it is read; a standard stream written into
// one of the files would change it at the end (the final screen's text over the target's
// first records, or after the old file's last). Either is refused before anything is
// written, and such a stream writes nowhere from then on, so that the file stays as it was.
void refuse_file_open_twice(const RecordFile& file, const FileIdentity& identity) {
  const RecordFile* same = file_open_as(identity);
  int stream = same == nullptr ? silence_streams_into(identity) : 0;
  FileIdentity reported;
  bool report = same == nullptr && stream == 0 && !report_file.empty() &&
                identify_path(report_file, reported) && reported == identity;
  if (same == nullptr && stream == 0 && !report) return;
  undo_open(file);
  // A file this open made for nothing is not left behind, nor written as the report.
  if (file.created) remove_path(file.name);
  if (report) refused_for_report = file.name;
  report_file_error(ERROR_FILE_ALREADY_OPEN, FileOperation::OPEN, file.name, 0, SAME_FILE,
                    same != nullptr           ? std::string_view(same->name)
                    : report                  ? std::string_view(report_named)
                    : stream == STDOUT_STREAM ? STANDARD_OUTPUT
                                              : STANDARD_ERROR);
}

}  // namespace

MappedField::~MappedField() {
  if (file != nullptr) unbind(*this);
}

void open_record_file(TextView name, TextView mode, int file_number, int record_length,
                      FileAccess access, std::string_view directory, const TypedKeys& name_keys) {
  check_mode(mode);
  std::string path = file_system_name(name, name_keys);
  if (!directory.empty()) path = std::string(directory) + "/" + path;
  if (record_length < 1 || record_length > MAX_RECORD_LENGTH) report_error(ERROR_ILLEGAL_ARGUMENT);
  if (find_file(file_number) != nullptr) report_error(ERROR_FILE_ALREADY_OPEN);
  reserve_text_storage(FILE_BOOKKEEPING + record_length);

  auto file = std::make_unique<RecordFile>();
  file->file_number = file_number;
  file->record_length = record_length;
  // A new buffer holds zero bytes, so bytes no field covers are written as zeros.
  file->record_buffer = std::make_unique<char[]>(static_cast<std::size_t>(record_length));
  file->covered_bytes = std::make_unique<char[]>(static_cast<std::size_t>(record_length));
  file->name = match_name_case(path);
  file_table.names_of_the_run.push_back(file->name);
  // Known before the open as well as after it: an open to write the old file through a
  // link would be refused for want of permission when the old file is read-only, and the
  // run is refused for the file it names.
  FileIdentity named;
  if (identify_path(file->name, named)) refuse_file_open_twice(*file, named);
  OpenedFile opened = open_path(file->name, access);
  file->handle = opened.handle;
  file->identity = opened.identity;
  file->created = opened.created;
  file->length_is_kept = opened.regular;
  file->sequential = opened.sequential && access == FileAccess::READ_ONLY;
  if (opened.status.failed()) refuse_open(*file, FileOperation::OPEN, opened.status);
  refuse_file_open_twice(*file, opened.identity);  // a name that changed meanwhile
  // A file that is written is one run's at a time, and no run writes a file that another
  // is reading: a second run writing the same target would leave a mixture of both, and
  // a run writing another run's old file would change it under that run's reads. Access
  // denied (75): the file is there and could be used, but not now, as the system's own
  // EACCES for a lock says; the medium is not write-protected (70) and nothing was opened
  // twice (55). A file system without locks does not stop the run. A device is not
  // locked: /dev/null is every program's at once.
  if (opened.regular) {
    FileLock lock = lock_file(file->handle, access);
    if (lock != FileLock::TAKEN && lock != FileLock::NOT_AVAILABLE) {
      undo_open(*file);
      report_file_error(ERROR_ACCESS_DENIED, FileOperation::OPEN, file->name, 0,
                        lock == FileLock::HELD_BY_READER   ? LOCKED_BY_READER
                        : lock == FileLock::HELD_BY_WRITER ? LOCKED_BY_WRITER
                                                           : LOCK_HELD);
    }
  }
  // A file read in order has no length to learn: it ends where its reads end.
  FileStatus measured = file->sequential ? FileStatus{} : file_size(file->handle, file->known_size);
  if (measured.failed()) refuse_open(*file, FileOperation::MEASURE, measured);
  file_table.files.push_back(std::move(file));
}

void begin_field_map(int file_number) {
  RecordFile& file = opened_record_file(file_number);
  file.field_map.field_cursor = 0;
  file_table.mapping = &file;
}

void map_field(int width, MappedField& field) {
  if (file_table.mapping == nullptr) report_error(ERROR_FILE_NOT_OPEN);
  RecordFile& file = *file_table.mapping;
  int new_end = file.field_map.field_cursor + width;
  if (width < 0 || new_end > file.record_length) report_error(ERROR_FIELD_OVERFLOW);
  if (field.file != &file) {
    if (field.file != nullptr) unbind(field);
    file.field_map.bound.push_back(&field);
    field.file = &file;
  }
  field.offset = file.field_map.field_cursor;
  field.slice = file.record_buffer.get() + field.offset;
  field.width = width;
  file.field_map.field_cursor = new_end;
}

namespace {

// The byte position of a record of `file` for `operation`: error 63, naming the file,
// below 1 or when the record's end would reach 4 GiB.
std::uint64_t record_position(const RecordFile& file, std::int32_t record,
                              FileOperation operation) {
  const auto length = static_cast<std::uint64_t>(file.record_length);
  const char* refusal = nullptr;
  if (record < 1) {
    refusal = RECORD_BELOW_ONE;
  } else if (static_cast<std::uint64_t>(record) * length >= POSITION_LIMIT) {
    refusal = RECORD_PAST_LIMIT;
  }
  if (refusal != nullptr) {
    report_file_error(ERROR_BAD_RECORD_NUMBER, operation, file.name, 0, refusal);
  }
  return (static_cast<std::uint64_t>(record) - 1) * length;
}

// A record number held as a number, rounded to a whole one: error 6 outside 32 bits.
std::int32_t whole_record_number(double record_number) {
  std::int32_t record = to_int32(record_number);
  // A record number without a value must not reach the file: report the overflow now.
  if (pending_numeric_error() != 0) report_error(ERROR_OVERFLOW);
  return record;
}

}  // namespace

std::size_t read_record(int file_number, double record_number) {
  return read_record(file_number, whole_record_number(record_number));
}

void write_record(int file_number, double record_number) {
  write_record(file_number, whole_record_number(record_number));
}

namespace {

// Reads the next `length` bytes of a file read in order into `into`, waiting for them as
// long as no break comes (a break ends the run here); fewer only at its end, after which
// it holds no more.
FileOutcome read_in_order(RecordFile& file, char* into, std::size_t length) {
  FileOutcome read;
  while (!file.ended && read.bytes < length) {
    FileOutcome more = read_file_waiting(file.handle, into + read.bytes, length - read.bytes);
    read.bytes += more.bytes;
    if (more.status.failed()) {
      read.status = more.status;
      return read;
    }
    if (more.interrupted) {
      check_break();
      continue;
    }
    if (read.bytes < length) file.ended = true;
  }
  return read;
}

// A record of a file read in order: the records before it that no run read are read
// and passed over; one read already cannot be read again.
FileOutcome read_record_in_order(RecordFile& file, std::uint64_t position) {
  auto length = static_cast<std::size_t>(file.record_length);
  if (position < file.next_position) {
    report_file_error(ERROR_BAD_RECORD_NUMBER, FileOperation::READ, file.name, 0, RECORD_GONE_BY);
  }
  while (file.next_position < position) {
    std::size_t skipped = std::min<std::uint64_t>(length, position - file.next_position);
    FileOutcome passed = read_in_order(file, file.record_buffer.get(), skipped);
    if (passed.status.failed()) return passed;
    file.next_position += skipped;
  }
  FileOutcome read = read_in_order(file, file.record_buffer.get(), length);
  if (!read.status.failed()) file.next_position = position + length;
  return read;
}

}  // namespace

std::size_t read_record_at(RecordFile& file, std::uint64_t position) {
  auto length = static_cast<std::size_t>(file.record_length);
  FileOutcome outcome = file.sequential
                            ? read_record_in_order(file, position)
                            : read_file_at(file.handle, file.record_buffer.get(), length, position);
  if (outcome.status.failed()) report_file_failure(FileOperation::READ, file.name, outcome.status);
  // The part of the record past the end of the file reads as zero bytes.
  if (outcome.bytes < length) {
    std::memset(file.record_buffer.get() + outcome.bytes, 0, length - outcome.bytes);
  }
  return outcome.bytes;
}

RecordWriteFailure write_record_at(RecordFile& file, const char* bytes, std::uint64_t position) {
  auto length = static_cast<std::size_t>(file.record_length);
  FileOutcome kept = keep_covered_bytes(file, position, length);
  if (kept.status.failed()) return {FileOperation::READ, kept.status};
  std::size_t covered = kept.bytes;
  file.written = true;
  FileOutcome outcome = write_file_at(file.handle, bytes, length, position);
  if (!outcome.status.failed()) {
    file.known_size = std::max(file.known_size, position + length);
    return {};
  }
  // A failed write leaves the file as it was before it: the old bytes it stored over go
  // back, and what it added past the old end is cut off. Should that fail too, the
  // write's own fault is still the one reported.
  std::size_t overwritten = std::min(covered, outcome.bytes);
  if (overwritten != 0) write_file_at(file.handle, file.covered_bytes.get(), overwritten, position);
  // A cut that fails leaves some of the added bytes: the length is the system's again.
  if (position + length > file.known_size && cut_file(file.handle, file.known_size).failed()) {
    file_size(file.handle, file.known_size);
  }
  return {FileOperation::WRITE, outcome.status};
}

std::size_t read_record(int file_number, std::int32_t record_number) {
  RecordFile& file = opened_record_file(file_number);
  std::uint64_t position = record_position(file, record_number, FileOperation::READ);
  if (file.batched) return read_batched_record(file, position);
  return read_record_at(file, position);
}

std::string_view record_buffer_bytes(int file_number) {
  RecordFile& file = opened_record_file(file_number);
  return {file.record_buffer.get(), static_cast<std::size_t>(file.record_length)};
}

std::string read_record_bytes(int file_number, std::int32_t record_number) {
  RecordFile& file = opened_record_file(file_number);
  std::uint64_t position = record_position(file, record_number, FileOperation::READ);
  std::string bytes(static_cast<std::size_t>(file.record_length), '\0');
  FileOutcome outcome = read_file_at(file.handle, bytes.data(), bytes.size(), position);
  if (outcome.status.failed()) report_file_failure(FileOperation::READ, file.name, outcome.status);
  bytes.resize(outcome.bytes);
  return bytes;
}

void write_record(int file_number, std::int32_t record_number) {
  RecordFile& file = opened_record_file(file_number);
  std::uint64_t position = record_position(file, record_number, FileOperation::WRITE);
  if (file.batched) {
    write_batched_record(file, position);
    return;
  }
  RecordWriteFailure failure = write_record_at(file, file.record_buffer.get(), position);
  if (failure.failed()) report_file_failure(failure.operation, file.name, failure.status);
}

void assign_field_left(MappedField& field, TextView value) {
  if (field.file == nullptr) {
    assign_unbound_field(field, value);
    return;
  }
  char* slice = field.slice;
  auto width = static_cast<std::size_t>(field.width);
  std::size_t count = std::min(value.size(), width);
  // An empty view may carry no pointer at all, which must not be read from.
  if (count != 0) move_bytes(slice, value.data(), count);
  fill_bytes(slice + count, ' ', width - count);
}

std::int64_t file_length(int file_number) {
  RecordFile& file = opened_record_file(file_number);
  if (!file.length_is_kept) {
    FileStatus status = file_size(file.handle, file.known_size);
    if (status.failed()) report_file_failure(FileOperation::MEASURE, file.name, status);
  }
  return static_cast<std::int64_t>(file.known_size);
}

std::string record_file_name(int file_number) { return opened_record_file(file_number).name; }

void close_record_file(int file_number) {
  auto& files = file_table.files;
  auto entry = std::find_if(files.begin(), files.end(),
                            [&](const auto& file) { return file->file_number == file_number; });
  if (entry != files.end()) close_file_entry(entry, true);
}

void close_all_record_files() {
  while (!file_table.files.empty()) close_file_entry(file_table.files.begin(), false);
}

std::string run_file_named_by(const std::string& path) {
  if (path == report_file && !refused_for_report.empty()) return refused_for_report;
  FileIdentity named;
  if (!identify_path(path, named)) return "";
  for (const std::string& name : file_table.names_of_the_run) {
    FileIdentity identity;
    if (identify_path(name, identity) && identity == named) return name;
  }
  return "";
}

void forget_run_file_names() {
  file_table.names_of_the_run.clear();
  refused_for_report.clear();
}

void note_report_file(const std::string& path) {
  report_file = path;
  report_named = "the report " + path;
}
