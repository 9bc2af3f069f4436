// POSIX implementation of the thin file layer; errno becomes a FileFault only here.
#include "platform/file_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>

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

int open_retrying(const std::string& path, int flags) {
  int handle;
  do {
    handle = ::open(path.c_str(), flags, 0666);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// What the open file is, or the errno that refuses it. A directory opens for reading but
// holds no records: it is refused as it is when opened for writing. Asked once when a
// file is opened, so its stat costs the first write at most.
int identify(OpenedFile& opened) {
  struct stat facts {};
  if (::fstat(opened.handle, &facts) != 0) return errno;
  if (S_ISDIR(facts.st_mode)) return EISDIR;
  opened.identity = FileIdentity{static_cast<std::uint64_t>(facts.st_dev),
                                 static_cast<std::uint64_t>(facts.st_ino)};
  opened.regular = S_ISREG(facts.st_mode);
  opened.sequential = !opened.regular && ::lseek(opened.handle, 0, SEEK_CUR) < 0 && errno == ESPIPE;
  return 0;
}

// Reads of a device wait for their bytes as they did before the open.
int make_blocking(int handle) {
  int flags = ::fcntl(handle, F_GETFL);
  if (flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

// Where the symbolic link `link` leads, read against the directory that holds the link;
// "" when `link` is no symbolic link.
std::string link_destination(const std::string& link) {
  std::string destination(PATH_MAX, '\0');
  ssize_t length = ::readlink(link.c_str(), destination.data(), destination.size());
  if (length <= 0 || static_cast<std::size_t>(length) == destination.size()) return "";
  destination.resize(static_cast<std::size_t>(length));
  std::size_t slash = link.rfind('/');
  if (destination.front() == '/' || slash == std::string::npos) return destination;
  return link.substr(0, slash + 1) + destination;
}

// As many rounds as the system follows links in one name: a name that changes with each
// round is given up as a loop.
constexpr int OPEN_ROUNDS = 40;

// Opens the file `path` names, creating it when there is none. The creating open is
// exclusive, so that a name that appears after the plain open found none (a file, or a
// symbolic link planted there) is not taken for a file this open made: the next round
// opens it as the existing file it is. A symbolic link to a missing file is a name with
// no file behind it: the file is created where the link leads.
int open_or_create(const std::string& path, int flags, bool& created) {
  std::string name = path;
  for (int round = 0; round < OPEN_ROUNDS; ++round) {
    int handle = open_retrying(name, flags);
    if (handle >= 0 || errno != ENOENT) return handle;
    handle = open_retrying(name, flags | O_CREAT | O_EXCL);
    if (handle >= 0) {
      created = true;
      return handle;
    }
    if (errno != EEXIST) return handle;
    std::string destination = link_destination(name);
    if (!destination.empty()) name = destination;
  }
  errno = ELOOP;
  return -1;
}

// A waiting open of a FIFO to be read blocks until a writer opens it, as cat's does.
OpenedFile open_for(const std::string& path, FileAccess access, bool waiting) {
  OpenedFile opened;
  // O_NOCTTY: a terminal behind the name must not become the program's controlling
  // terminal. O_NONBLOCK only for the open of a file that is read and not waited for:
  // opening a FIFO to read would wait for a writer; it is cleared again below.
  int flags = O_CLOEXEC | O_NOCTTY |
              (access == FileAccess::READ_ONLY ? O_RDONLY | (waiting ? 0 : O_NONBLOCK) : O_RDWR);
  opened.handle = access == FileAccess::READ_WRITE ? open_or_create(path, flags, opened.created)
                                                   : open_retrying(path, flags);
  if (opened.handle < 0) {
    int error = errno;
    opened.status = status_of(error);
    if (error == ENOENT && access == FileAccess::READ_ONLY && directory_exists_for(path)) {
      opened.status.fault = FileFault::FILE_NOT_FOUND;
    }
    return opened;
  }
  int error = identify(opened);
  if (error == 0 && access == FileAccess::READ_ONLY) error = make_blocking(opened.handle);
  if (error != 0) {
    ::close(opened.handle);
    opened = OpenedFile{};
    opened.status = status_of(error);
  }
  return opened;
}

}  // namespace

OpenedFile open_path(const std::string& path, FileAccess access) {
  return open_for(path, access, false);
}

OpenedFile open_path_waiting(const std::string& path) {
  return open_for(path, FileAccess::READ_ONLY, true);
}

bool names_non_directory(const std::string& path) {
  struct stat facts {};
  return ::stat(path.c_str(), &facts) == 0 && !S_ISDIR(facts.st_mode);
}

bool identify_path(const std::string& path, FileIdentity& identity) {
  struct stat facts {};
  if (::stat(path.c_str(), &facts) != 0) return false;
  identity = FileIdentity{static_cast<std::uint64_t>(facts.st_dev),
                          static_cast<std::uint64_t>(facts.st_ino)};
  return true;
}

int silence_streams_into(const FileIdentity& identity) {
  int first = 0;
  for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat facts {};
    if (::fstat(stream, &facts) != 0 || !S_ISREG(facts.st_mode)) continue;
    FileIdentity written{static_cast<std::uint64_t>(facts.st_dev),
                         static_cast<std::uint64_t>(facts.st_ino)};
    if (written != identity) continue;
    int nowhere = open_retrying("/dev/null", O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (nowhere >= 0) {
      ::dup2(nowhere, stream);
      ::close(nowhere);
    }
    if (first == 0) first = stream;
  }
  return first;
}

namespace {

enum class LockKind { TAKEN, HELD, NOT_AVAILABLE };

LockKind lock_kind_from(int error) {
  if (error == 0) return LockKind::TAKEN;
  // EAGAIN, EACCES and EWOULDBLOCK say that a lock is in the way; ENOLCK, EOPNOTSUPP
  // and the like that the file system keeps none.
  return error == EAGAIN || error == EACCES || error == EWOULDBLOCK ? LockKind::HELD
                                                                    : LockKind::NOT_AVAILABLE;
}

// The errno of a lock call, or the one the test seam plans for it.
int lock_call(const std::function<int()>& call) {
  if (const PlannedFileFault* planned = planned_file_fault(FileCall::LOCK)) {
    return planned->system_error;
  }
  int result;
  do {
    result = call();
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

// File systems whose flock locks are record locks on the whole file (on the server):
// NFS and SMB. There one kind is the other, and the holder of a lock cannot be told.
bool flock_is_a_record_lock(int handle) {
  constexpr unsigned long NFS = 0x6969, SMB = 0x517B, CIFS = 0xFF534D42, SMB2 = 0xFE534D42;
  struct statfs facts {};
  if (::fstatfs(handle, &facts) != 0) return false;
  const auto type = static_cast<unsigned long>(facts.f_type);
  return type == NFS || type == SMB || type == CIFS || type == SMB2;
}

}  // namespace

// First an open file description lock (F_OFD_SETLK) on the whole file. It belongs to
// this open of the file, not to the process: unlike a classic record lock, closing
// another handle of the same file does not drop it, and it goes with this handle's
// close, also when the program dies. To the system it is a record lock, so it meets the
// record locks of other programs, and on NFS it is taken on the server, so runs on two
// machines exclude each other too. Then an flock lock, which belongs to the open as
// well and which a local file system keeps apart from record locks: it meets the locks
// of flock(1) and of other programs that use flock. A run holds both; another run is
// known by its holding both as well.
FileLock lock_file(int handle, FileAccess access) {
  struct flock whole {};
  whole.l_type = access == FileAccess::READ_ONLY ? F_RDLCK : F_WRLCK;
  whole.l_whence = SEEK_SET;  // from byte 0 to the end, whatever the end becomes
  const LockKind record =
      lock_kind_from(lock_call([&] { return ::fcntl(handle, F_OFD_SETLK, &whole); }));
  const bool one_kind = flock_is_a_record_lock(handle);
  const int flock_operation = (access == FileAccess::READ_ONLY ? LOCK_SH : LOCK_EX) | LOCK_NB;
  const LockKind flocked =
      one_kind ? record
               : lock_kind_from(lock_call([&] { return ::flock(handle, flock_operation); }));
  if (record != LockKind::HELD && flocked != LockKind::HELD) {
    // One kind of lock is enough where the file system keeps only the other.
    return record == LockKind::TAKEN || flocked == LockKind::TAKEN ? FileLock::TAKEN
                                                                   : FileLock::NOT_AVAILABLE;
  }
  if (one_kind || record != LockKind::HELD || flocked != LockKind::HELD) return FileLock::HELD;
  // Only a writer's lock is in a reader's way; a writer learns which kind is in its own.
  if (access == FileAccess::READ_ONLY) return FileLock::HELD_BY_WRITER;
  struct flock held = whole;
  if (::fcntl(handle, F_OFD_GETLK, &held) == 0 && held.l_type == F_RDLCK) {
    return FileLock::HELD_BY_READER;
  }
  return FileLock::HELD_BY_WRITER;
}

namespace {

// Reads until `length` bytes have come or the file ends: at `position`, or from where the
// last read ended when there is none.
FileOutcome read_until(int handle, char* buffer, std::size_t length,
                       const std::uint64_t* position) {
  FileOutcome outcome;
  const PlannedFileFault* planned = planned_file_fault(FileCall::READ);
  if (planned != nullptr) length = std::min(length, planned->bytes_moved);
  while (outcome.bytes < length) {
    char* into = buffer + outcome.bytes;
    std::size_t wanted = length - outcome.bytes;
    ssize_t got = position != nullptr
                      ? ::pread(handle, into, wanted, static_cast<off_t>(*position + outcome.bytes))
                      : ::read(handle, into, wanted);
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

}  // namespace

FileOutcome read_file_at(int handle, char* buffer, std::size_t length, std::uint64_t position) {
  return read_until(handle, buffer, length, &position);
}

FileOutcome read_file_on(int handle, char* buffer, std::size_t length) {
  return read_until(handle, buffer, length, nullptr);
}

FileOutcome read_file_waiting(int handle, char* buffer, std::size_t length) {
  FileOutcome outcome;
  const PlannedFileFault* planned = planned_file_fault(FileCall::READ);
  if (planned != nullptr) length = std::min(length, planned->bytes_moved);
  while (outcome.bytes < length) {
    // A FIFO whose writer has not come yet reads as ended, but polls as waiting: its
    // end is only told once a writer has been and gone.
    pollfd wait{handle, POLLIN, 0};
    int ready = ::poll(&wait, 1, -1);
    ssize_t got = ready < 0 ? -1 : ::read(handle, buffer + outcome.bytes, length - outcome.bytes);
    if (got < 0 && errno == EINTR) {
      outcome.interrupted = true;
      return outcome;
    }
    if (got < 0 && errno == EAGAIN) continue;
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

namespace {

// Whether a failed sync only says that the file has nothing to force to disk: a device
// such as /dev/full or a terminal (EINVAL, EROFS), or a file system that keeps nothing
// to sync or cannot sync (ENOTSUP, ENOSYS). None of them is a failure of the data.
bool nothing_to_sync(int error) {
  return error == EINVAL || error == EROFS || error == ENOTSUP || error == EOPNOTSUPP ||
         error == ENOSYS;
}

}  // namespace

FileStatus sync_file(int handle) {
  int error = 0;
  if (const PlannedFileFault* planned = planned_file_fault(FileCall::SYNC)) {
    error = planned->system_error;
  } else {
    int result;
    do {
      result = ::fdatasync(handle);
    } while (result != 0 && errno == EINTR);
    if (result != 0) error = errno;
  }
  if (error == 0 || nothing_to_sync(error)) return FileStatus{};
  return status_of(error);
}

namespace {

// The directory that holds the file `path` names: where its links lead, or when they
// cannot be followed, the directory its own name is in.
std::string directory_holding(const std::string& path) {
  std::string file = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    file = resolved;
    std::free(resolved);
  }
  std::size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

FileStatus sync_directory_of(const std::string& path) {
  int directory =
      open_retrying(directory_holding(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (directory < 0) return FileStatus{};
  int error = 0;
  if (const PlannedFileFault* planned = planned_file_fault(FileCall::DIRECTORY_SYNC)) {
    error = planned->system_error;
  } else {
    int result;
    do {
      result = ::fsync(directory);
    } while (result != 0 && errno == EINTR);
    if (result != 0) error = errno;
  }
  ::close(directory);  // only read: its close has nothing to report
  if (error == 0 || nothing_to_sync(error)) return FileStatus{};
  return status_of(error);
}

TemporaryFile create_temporary_beside(const std::string& path, int like) {
  TemporaryFile made;
  made.final_path = path;
  if (char* resolved = ::realpath(path.c_str(), nullptr)) {
    made.final_path = resolved;
    std::free(resolved);
  }
  // A run names its files NAME.EXT: a name that goes on after the extension is none of them.
  std::string name_template = made.final_path + ".replace-XXXXXX";
  int handle = ::mkostemp(name_template.data(), O_CLOEXEC);
  if (handle < 0) {
    made.opened.status = status_of(errno);
    return made;
  }
  made.temporary = name_template;
  made.opened.handle = handle;
  made.opened.created = true;
  struct stat facts {};
  if (::fstat(like, &facts) == 0) ::fchmod(handle, facts.st_mode & 07777);
  int error = identify(made.opened);
  if (error != 0) {
    ::close(handle);
    ::unlink(made.temporary.c_str());
    made.opened = OpenedFile{};
    made.opened.status = status_of(error);
  }
  return made;
}

FileStatus rename_path(const std::string& from, const std::string& to) {
  return status_of_result(::rename(from.c_str(), to.c_str()));
}

void remove_path(const std::string& path) { ::unlink(path.c_str()); }

FileStatus close_file(int handle) {
  const PlannedFileFault* planned = planned_file_fault(FileCall::CLOSE);
  // Linux releases the handle even when close is interrupted: never close it twice.
  int result = ::close(handle);
  if (result != 0 && errno != EINTR) return status_of(errno);
  return planned != nullptr ? status_of(planned->system_error) : FileStatus{};
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }
