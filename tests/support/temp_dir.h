// A fresh temporary directory that a test works in: entered on construction, left and
// removed with everything in it on destruction. Plus whole-file reads and writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TempDir {
  std::string path;  // absolute, no trailing slash
  std::string previous_directory;

  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// The bytes of the file at `path`; empty when it cannot be read.
std::string file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, std::string_view bytes);
bool file_exists(const std::string& path);
// The names in directory `path`, sorted by their bytes.
std::vector<std::string> directory_entries(const std::string& path);
