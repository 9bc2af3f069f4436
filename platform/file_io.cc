// POSIX implementation of the thin file layer; errno becomes a FileFault only here.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>

#include "platform/file_fault_seam.h"

namespace {

FileFault fault_from_errno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return FileFault::PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
      return FileFault::ACCESS_DENIED;
    case EROFS:
      return FileFault::READ_ONLY_MEDIUM;
    case EMFILE:
    case ENFILE:
      return FileFault::TOO_MANY_FILES;
    case ENOMEM:
      return FileFault::NO_MEMORY;
    case EXDEV:
      return FileFault::NOT_SAME_DEVICE;
    case EIO:
      return FileFault::DEVICE_FAULT;
    case ENXIO:
    case ENODEV:
      return FileFault::DEVICE_NOT_READY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return FileFault::DISK_FULL;
    case ENAMETOOLONG:
      return FileFault::NAME_TOO_LONG;
    default:
      return FileFault::OTHER;
  }
}

FileStatus status_of(int error) { return FileStatus{fault_from_errno(error), error}; }

FileStatus status_of_result(int result) { return result == 0 ? FileStatus{} : status_of(errno); }

// A name that is missing although its directory is there names a missing file.
bool directory_exists_for(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat status {};
  return ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

int open_file(const std::string& path, WhenMissing when_missing, FileStatus& status) {
  int flags = O_RDWR | O_CLOEXEC | (when_missing == WhenMissing::CREATE ? O_CREAT : 0);
  int handle;
  do {
    handle = ::open(path.c_str(), flags, 0666);
  } while (handle < 0 && errno == EINTR);
  status = handle < 0 ? status_of(errno) : FileStatus{};
  if (handle < 0 && errno == ENOENT && when_missing == WhenMissing::REFUSE &&
      directory_exists_for(path)) {
    status.fault = FileFault::FILE_NOT_FOUND;
  }
  return handle;
}

FileOutcome read_file_at(int handle, char* buffer, std::size_t length, std::uint64_t position) {
  FileOutcome outcome;
  const PlannedFileFault* planned = planned_file_fault(FileCall::READ);
  if (planned != nullptr) length = std::min(length, planned->bytes_moved);
  while (outcome.bytes < length) {
    ssize_t got = ::pread(handle, buffer + outcome.bytes, length - outcome.bytes,
                          static_cast<off_t>(position + outcome.bytes));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      outcome.status = status_of(errno);
      return outcome;
    }
    if (got == 0) break;  // the end of the file
    outcome.bytes += static_cast<std::size_t>(got);
  }
  if (planned != nullptr) outcome.status = status_of(planned->system_error);
  return outcome;
}

FileOutcome write_file_at(int handle, const char* buffer, std::size_t length,
                          std::uint64_t position) {
  FileOutcome outcome;
  const PlannedFileFault* planned = planned_file_fault(FileCall::WRITE);
  if (planned != nullptr) length = std::min(length, planned->bytes_moved);
  while (outcome.bytes < length) {
    ssize_t put = ::pwrite(handle, buffer + outcome.bytes, length - outcome.bytes,
                           static_cast<off_t>(position + outcome.bytes));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      outcome.status = status_of(errno);
      return outcome;
    }
    if (put == 0) {  // nothing stored and no reason given: the medium takes no more
      outcome.status = FileStatus{FileFault::DISK_FULL, 0};
      return outcome;
    }
    outcome.bytes += static_cast<std::size_t>(put);
  }
  if (planned != nullptr) outcome.status = status_of(planned->system_error);
  return outcome;
}

// The end of the file as the file system has it now. Not fstat: on file systems with
// fine-grained timestamps, a stat marks the file's times as seen, and every later write
// then has to store new times, which doubles the cost of a record. The records move by
// positioned reads and writes, so the offset this moves is never used.
FileStatus file_size(int handle, std::uint64_t& size) {
  off_t end = ::lseek(handle, 0, SEEK_END);
  if (end < 0) return status_of(errno);
  size = static_cast<std::uint64_t>(end);
  return FileStatus{};
}

// Asked once when a file is opened, so its stat costs the first write at most.
FileStatus is_regular_file(int handle, bool& regular) {
  struct stat status {};
  if (::fstat(handle, &status) != 0) return status_of(errno);
  regular = S_ISREG(status.st_mode);
  return FileStatus{};
}

FileStatus cut_file(int handle, std::uint64_t size) {
  if (const PlannedFileFault* planned = planned_file_fault(FileCall::CUT)) {
    return status_of(planned->system_error);
  }
  int result;
  do {
    result = ::ftruncate(handle, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return status_of_result(result);
}

FileStatus sync_file(int handle) {
  if (const PlannedFileFault* planned = planned_file_fault(FileCall::SYNC)) {
    return status_of(planned->system_error);
  }
  int result;
  do {
    result = ::fdatasync(handle);
  } while (result != 0 && errno == EINTR);
  // A device such as /dev/full or a terminal holds nothing to force to disk: Linux says
  // so with EINVAL or EROFS, which is no failure of the data.
  if (result != 0 && (errno == EINVAL || errno == EROFS)) return FileStatus{};
  return status_of_result(result);
}

FileStatus close_file(int handle) {
  const PlannedFileFault* planned = planned_file_fault(FileCall::CLOSE);
  // Linux releases the handle even when close is interrupted: never close it twice.
  int result = ::close(handle);
  if (result != 0 && errno != EINTR) return status_of(errno);
  return planned != nullptr ? status_of(planned->system_error) : FileStatus{};
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }
