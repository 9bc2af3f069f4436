// Copies of built programs in a directory every user can enter.
#include "support/reachable_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace {

struct CopiesDirectory {
  std::string path;
  std::map<std::string, std::string> copies;  // from the original's path
  pid_t owner = getpid();                     // a forked child leaves it to its parent

  ~CopiesDirectory() {
    if (path.empty() || getpid() != owner) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

CopiesDirectory& copies_directory() {
  static CopiesDirectory directory;
  if (directory.path.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "programs-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr && chmod(pattern.c_str(), 0755) == 0) {
      directory.path = pattern;
    }
  }
  return directory;
}

}  // namespace

std::string copy_any_user_can_run(const std::string& path) {
  CopiesDirectory& directory = copies_directory();
  if (directory.path.empty()) return "";
  auto known = directory.copies.find(path);
  if (known != directory.copies.end()) return known->second;
  // A folder for each original, so that the copy keeps the original's name (two programs
  // of one name from two folders stay apart).
  std::string folder = directory.path + "/" + std::to_string(directory.copies.size());
  std::string copy = folder + "/" + std::filesystem::path(path).filename().string();
  std::error_code failed;
  std::filesystem::create_directory(folder, failed);
  if (!failed) std::filesystem::copy_file(path, copy, failed);
  if (failed || chmod(folder.c_str(), 0755) != 0 || chmod(copy.c_str(), 0755) != 0) return "";
  directory.copies.emplace(path, copy);
  return copy;
}
