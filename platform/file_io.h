// The thin file layer under the record files: open or create, positioned reads and
// writes of whole buffers, size, cut back and close. The only place that sees errno.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What went wrong in a file operation, in the record files' own terms.
enum class FileFault {
  NONE,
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

struct FileOutcome {
  FileFault fault = FileFault::NONE;
  std::size_t bytes = 0;  // bytes moved before the fault, or all of them
};

// Opens `path` for reading and writing, creating it empty (0666 less the umask) when it
// does not exist; never truncates. Returns the handle, or -1 with `fault` set.
int open_or_create_file(const std::string& path, FileFault& fault);

// Reads up to `length` bytes at `position`; fewer only at the end of the file.
FileOutcome read_file_at(int handle, char* buffer, std::size_t length, std::uint64_t position);

// Writes all `length` bytes at `position`, or reports the fault and what was stored.
FileOutcome write_file_at(int handle, const char* buffer, std::size_t length,
                          std::uint64_t position);

FileFault file_size(int handle, std::uint64_t& size);
FileFault cut_file(int handle, std::uint64_t size);
FileFault close_file(int handle);

// A file-size limit must arrive as a failing write, not as a signal that ends the run.
void ignore_file_size_signal();
