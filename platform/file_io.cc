// POSIX implementation of the thin file layer; errno becomes a FileFault only here.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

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

}  // namespace

int open_or_create_file(const std::string& path, FileFault& fault) {
  int handle;
  do {
    handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  fault = handle < 0 ? fault_from_errno(errno) : FileFault::NONE;
  return handle;
}

FileOutcome read_file_at(int handle, char* buffer, std::size_t length, std::uint64_t position) {
  FileOutcome outcome;
  while (outcome.bytes < length) {
    ssize_t got = ::pread(handle, buffer + outcome.bytes, length - outcome.bytes,
                          static_cast<off_t>(position + outcome.bytes));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      outcome.fault = fault_from_errno(errno);
      break;
    }
    if (got == 0) break;  // the end of the file
    outcome.bytes += static_cast<std::size_t>(got);
  }
  return outcome;
}

FileOutcome write_file_at(int handle, const char* buffer, std::size_t length,
                          std::uint64_t position) {
  FileOutcome outcome;
  while (outcome.bytes < length) {
    ssize_t put = ::pwrite(handle, buffer + outcome.bytes, length - outcome.bytes,
                           static_cast<off_t>(position + outcome.bytes));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) {
      outcome.fault = fault_from_errno(errno);
      break;
    }
    if (put == 0) {  // nothing stored and no reason given: the medium takes no more
      outcome.fault = FileFault::DISK_FULL;
      break;
    }
    outcome.bytes += static_cast<std::size_t>(put);
  }
  return outcome;
}

// The end of the file as the file system has it now. Not fstat: on file systems with
// fine-grained timestamps, a stat marks the file's times as seen, and every later write
// then has to store new times, which doubles the cost of a record. The records move by
// positioned reads and writes, so the offset this moves is never used.
FileFault file_size(int handle, std::uint64_t& size) {
  off_t end = ::lseek(handle, 0, SEEK_END);
  if (end < 0) return fault_from_errno(errno);
  size = static_cast<std::uint64_t>(end);
  return FileFault::NONE;
}

FileFault cut_file(int handle, std::uint64_t size) {
  int result;
  do {
    result = ::ftruncate(handle, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? FileFault::NONE : fault_from_errno(errno);
}

FileFault close_file(int handle) {
  // Linux releases the handle even when close is interrupted: never close it twice.
  if (::close(handle) != 0 && errno != EINTR) return fault_from_errno(errno);
  return FileFault::NONE;
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }
