// Directories and whole small files by their names, for what a run settles before it
// starts and writes after it ends: its directory, the size of a file, a report.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The errno of a failed call; 0 for success.
int change_directory(const std::string& path);

// 0 when `path` is a directory this process may create files in, else why not (ENOTDIR
// for a file that is not a directory).
int check_writable_directory(const std::string& path);

// The size of the regular file `path`; nothing when it is missing or has no length of
// its own (a directory, a FIFO, a device).
std::optional<std::uint64_t> regular_file_size(const std::string& path);

// Whether `path` names something (a file of any kind) now.
bool path_exists(const std::string& path);

// Writes `text` as the whole of the file `path` through a temporary file beside it that
// is forced to disk and renamed to `path`, so that a reader sees the old file or the new
// one, never a part. Returns 0 or the errno of the failure, the temporary removed then.
// The signals that would end the process wait while the temporary exists: one that comes
// meanwhile is delivered once the file is in place, and leaves no temporary behind.
int replace_file_with(const std::string& path, std::string_view text);

// Writes all of `text` to standard output, waiting as long as it takes; 0 or the errno.
int write_standard_output(std::string_view text);
