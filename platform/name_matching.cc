// Case-insensitive matching of path components against the directories on disk.
#include "platform/name_matching.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace {

bool equal_ignoring_ascii_case(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  // Both names must end together: "AB" against "ABC" stops at i = 2 with one letter left over, so
  // a prefix is no match.
  return a[i] == '\0' && i == b.size();
}

// The entry of directory `prefix` (empty for the current one, else ending in '/') that
// `component` names.
std::string matching_entry(const std::string& prefix, const std::string& component) {
  struct stat status {};
  // An exact entry wins without a scan. lstat does not follow links, so a dangling link counts as
  // an entry too; an error other than ENOENT also keeps the name.
  if (::lstat((prefix + component).c_str(), &status) == 0 || errno != ENOENT) return component;
  DIR* directory = ::opendir(prefix.empty() ? "." : prefix.c_str());
  if (directory == nullptr) return component;
  std::string best;
  while (const dirent* entry = ::readdir(directory)) {
    if (!equal_ignoring_ascii_case(entry->d_name, component)) continue;
    // readdir promises no order, so keeping the smallest makes the choice repeatable: "DATA" beats
    // "Data".
    if (best.empty() || std::strcmp(entry->d_name, best.c_str()) < 0) best = entry->d_name;
  }
  ::closedir(directory);
  return best.empty() ? component : best;
}

}  // namespace

std::string match_name_case(const std::string& path) {
  std::string result;
  std::size_t start = 0;
  if (!path.empty() && path[0] == '/') {
    result = "/";
    start = 1;
  }
  // With `<=`, an empty path or one ending in '/' gets a last, empty turn that adds nothing.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    if (!component.empty() && component != "." && component != "..") {
      // `result` already holds the corrected directories, so each search runs in the directory
      // really found.
      component = matching_entry(result, component);
    }
    result += component;
    if (end < path.size()) result += '/';
    start = end + 1;
  }
  return result;
}
