// Temporary working directories for tests on real files.
#include "support/temp_dir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Gives a test a directory of its own and makes it the working directory, so relative paths land
// there. The working directory belongs to the whole process, so objects whose lives overlap must
// be destroyed in reverse order of creation.
TempDir::TempDir() {
  previous_directory = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "records-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
  // Readable by all, so that a child running as an unprivileged user can work in it.
  chmod(path.c_str(), 0755);
  std::filesystem::current_path(path);
}

TempDir::~TempDir() {
  std::filesystem::current_path(previous_directory);
  // With an error_code a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file_bytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool file_exists(const std::string& path) {
  struct stat status {};
  // lstat does not follow links: a symbolic link counts even when its target is gone.
  return lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> directory_entries(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path)) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator promises no order, so comparisons need the sort.
  std::sort(names.begin(), names.end());
  return names;
}
