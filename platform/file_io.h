// The thin file layer under the record files: open, positioned reads and writes of whole
// buffers, size, cut back, sync and close. The only place that sees errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What went wrong in a file operation, in the record files' own terms.
enum class FileFault {
  NONE,
  FILE_NOT_FOUND,  // the file is missing and was not to be created
  PATH_NOT_FOUND,  // a directory of the path is missing or is not a directory
  ACCESS_DENIED,   // no permission, or the name is a directory
  READ_ONLY_MEDIUM,
  TOO_MANY_FILES,
  NO_MEMORY,
  NOT_SAME_DEVICE,
  DEVICE_FAULT,      // an input/output error of the medium
  DEVICE_NOT_READY,  // no such device behind the name
  DISK_FULL,         // no space, quota reached or file-size limit
  NAME_TOO_LONG,
  OTHER,
};

// How a file operation ended. The system's own reason is kept beside the fault, so that
// a failure can be explained later in the system's words.
struct FileStatus {
  FileFault fault = FileFault::NONE;
  int system_error = 0;  // the errno of the failed call; 0 when none was given

  bool failed() const { return fault != FileFault::NONE; }
};

struct FileOutcome {
  FileStatus status;
  std::size_t bytes = 0;     // bytes moved before the fault, or all of them
  bool interrupted = false;  // a signal came while read_file_waiting waited: ask again
};

// How a file is opened. A file that is only read must exist: it is never created, and
// the open asks for no permission to write it, so a read-only file or medium serves. A
// file that is written is opened for reading and writing and created empty (0666 less
// the umask) when missing. Neither is ever truncated, and neither open makes a terminal
// the controlling terminal of the program.
enum class FileAccess { READ_ONLY, READ_WRITE };

// Which file an open handle is on: two handles with the same identity are one file,
// whatever names or links they were opened by.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileIdentity&) const = default;
};

struct OpenedFile {
  int handle = -1;  // -1 when the open failed, `status` telling why
  FileStatus status;
  // The name was missing and this open made the file, by an exclusive create: a name that
  // appeared in the meantime is opened as the existing file it is.
  bool created = false;
  FileIdentity identity;
  // A regular file's length changes only by the writes and cuts made to it, while a
  // device or a FIFO has a length that only the system can tell.
  bool regular = false;
  // A FIFO, a socket or a device without positions (a terminal): its bytes can only be
  // read in their order, by read_file_waiting.
  bool sequential = false;
};

// Opens the file system's file `path` (a record file opens its name through it). A
// missing file that must exist is FILE_NOT_FOUND when its directory is there; a
// directory opened to be read is refused as ACCESS_DENIED, as it is when opened to be
// written.
OpenedFile open_path(const std::string& path, FileAccess access);

// Opens a file to be read through as cat reads it: the same as open_path with READ_ONLY,
// but a FIFO's open waits for its writer, so that its first byte is read and its end is
// the writer's end.
OpenedFile open_path_waiting(const std::string& path);

// The handle of standard input, read as any other open file.
constexpr int STANDARD_INPUT_HANDLE = 0;

// Whether `path` names something there that is not a directory (links followed); asks
// nothing of the file itself, so a FIFO is not opened.
bool names_non_directory(const std::string& path);

// The file that `path` names now, its links followed, without opening it: so that a file
// can be known before an open that would be refused (a read-only file opened to be
// written). False when the name leads to no file or cannot be looked up; the open then
// tells why.
bool identify_path(const std::string& path, FileIdentity& identity);

// Standard output and standard error, when they write into the regular file `identity`,
// are sent to /dev/null from then on, so that nothing written to them changes that file.
// Returns the first of them that did (1 or 2), 0 when neither did. A device such as
// /dev/null is every program's at once: a stream on one is left as it is.
int silence_streams_into(const FileIdentity& identity);

enum class FileLock {
  TAKEN,
  // Both kinds of lock held by another open, as a run holds them: the lock of a writer,
  // or, when this open was to write, a reader's.
  HELD_BY_WRITER,
  HELD_BY_READER,
  // A lock in the way whose holder cannot be told: only one of the two kinds (another
  // program's, such as flock(1)'s), or a file system that makes one kind of the other.
  HELD,
  NOT_AVAILABLE,  // the file system keeps no locks, or none is left
};

// Locks the whole file for as long as `handle` is open; never waits. A writer's lock
// excludes every other lock, a reader's lock only a writer's, so that many runs may
// read one file while none writes it. Both kinds of lock that programs take on a whole
// file are held, a record lock and an flock lock, so that a program that takes either
// kind is kept out and keeps the run out; where the file system makes one of the other
// (NFS, SMB), the record lock alone.
FileLock lock_file(int handle, FileAccess access);

// Reads up to `length` bytes at `position`; fewer only at the end of the file.
FileOutcome read_file_at(int handle, char* buffer, std::size_t length, std::uint64_t position);
// The same from where the last read ended, for what has no positions (a pipe, a terminal).
FileOutcome read_file_on(int handle, char* buffer, std::size_t length);
// read_file_on for a sequential file that a run reads while signals may end it: waits
// for bytes (a FIFO opened before its writer: for the writer and its bytes, not an
// end) and returns, `interrupted` set, when a signal comes meanwhile, with the bytes
// that came before it.
FileOutcome read_file_waiting(int handle, char* buffer, std::size_t length);

// Writes all `length` bytes at `position`, or reports the fault and what was stored.
FileOutcome write_file_at(int handle, const char* buffer, std::size_t length,
                          std::uint64_t position);

// The end of the file as the file system has it now.
FileStatus file_size(int handle, std::uint64_t& size);
FileStatus cut_file(int handle, std::uint64_t size);
// Forces the file's data to the medium: a write error the file system only finds late
// (delayed allocation, quotas, network file systems) arrives here.
FileStatus sync_file(int handle);
// Forces the directory that holds the file `path` (its links followed) to the medium, so
// that the name of a file just created survives a crash. A directory that cannot be
// opened to be read has nothing this can force, which is no failure.
FileStatus sync_directory_of(const std::string& path);
// A file that takes the place of another (--replace): created empty in the directory of
// `path` (its links followed) under a name of its own, `temporary`, with the mode of the
// open file `like`, and locked as a target is. `final_path` is where a rename puts it
// over the file `path` names, links followed.
struct TemporaryFile {
  OpenedFile opened;
  std::string temporary;
  std::string final_path;
};
TemporaryFile create_temporary_beside(const std::string& path, int like);
// Renames `from` to `to` in one step, replacing what `to` named.
FileStatus rename_path(const std::string& from, const std::string& to);
// Removes the name `path`; a failure is ignored (what is left is harmless).
void remove_path(const std::string& path);

// Releases the handle, also when the close reports a failure.
FileStatus close_file(int handle);

// A file-size limit must arrive as a failing write, not as a signal that ends the run:
// the start-up calls this once.
void ignore_file_size_signal();
