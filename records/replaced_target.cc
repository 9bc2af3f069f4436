// A target that holds the records of one run alone: written through a temporary file in
// its directory that takes its name at the end, so that an end that is not normal leaves
// the target as it was.
#include <memory>

#include "errors/error_numbers.h"
#include "errors/failures.h"
#include "platform/file_io.h"
#include "records/record_file.h"
#include "records/record_file_entry.h"
#include "run/run_progress.h"

namespace {

constexpr char NOT_REGULAR[] = "--replace needs a regular file, which a rename can replace";
constexpr char TEMPORARY_LOCKED[] = "another run holds its temporary file";

}  // namespace

void write_through_temporary(int file_number) {
  RecordFile& file = opened_record_file(file_number);
  if (!file.length_is_kept) {
    report_file_error(ERROR_ACCESS_DENIED, FileOperation::OPEN, file.name, 0, NOT_REGULAR);
  }
  TemporaryFile made = create_temporary_beside(file.name, file.handle);
  if (made.opened.status.failed())
    report_file_failure(FileOperation::OPEN, made.final_path, made.opened.status);
  FileLock lock = lock_file(made.opened.handle, FileAccess::READ_WRITE);
  if (lock == FileLock::HELD_BY_WRITER || lock == FileLock::HELD_BY_READER) {
    close_file(made.opened.handle);
    remove_path(made.temporary);
    report_file_error(ERROR_ACCESS_DENIED, FileOperation::OPEN, file.name, 0, TEMPORARY_LOCKED);
  }
  auto replacement = std::make_unique<Replacement>();
  replacement->target_handle = file.handle;
  replacement->target_created = file.created;
  replacement->temporary = made.temporary;
  replacement->final_path = made.final_path;
  file.replacement = std::move(replacement);
  file.handle = made.opened.handle;
  file.known_size = 0;
}

void end_replacement(RecordFile& file, bool keep, FileStatus& status, FileOperation& operation) {
  Replacement& replacement = *file.replacement;
  bool renamed = false;
  if (keep && !status.failed()) {
    status = sync_file(file.handle);
    operation = FileOperation::SYNC;
    if (!status.failed()) {
      status = rename_path(replacement.temporary, replacement.final_path);
      operation = FileOperation::RENAME;
      renamed = !status.failed();
    }
    if (renamed) {
      status = sync_directory_of(replacement.final_path);
      operation = FileOperation::SYNC_DIRECTORY;
    }
  }
  FileStatus closed = close_file(file.handle);
  if (keep && !status.failed()) {
    status = closed;
    operation = FileOperation::CLOSE;
  }
  if (!renamed) {
    remove_path(replacement.temporary);
    // An empty file that this run made and could not fill is not left behind.
    if (replacement.target_created) remove_path(replacement.final_path);
    discard_records_written();
  }
  close_file(replacement.target_handle);
  // Not reported after an end that was not normal: nothing of the run is kept.
  if (!keep) status = FileStatus{};
}
