// A plain record copy through the programs' own file layer: one positioned read and one
// write per record, optionally asking the target's size before each write (what the record
// loop paid for FILE LENGTH before the file layer kept the length), and optionally forcing
// the target to disk before it is closed as the programs do. It shows what the file layer,
// the size query and the sync cost beside dd.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/file_io.h"

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr,
                 "usage: io_floor SOURCE TARGET SOURCE_LENGTH TARGET_LENGTH COUNT [--size] "
                 "[--sync]\n");
    return 2;
  }
  const std::size_t source_length = std::strtoul(argv[3], nullptr, 10);
  const std::size_t target_length = std::strtoul(argv[4], nullptr, 10);
  const long count = std::strtol(argv[5], nullptr, 10);
  bool ask_size = false;
  bool sync = false;
  for (int i = 6; i < argc; ++i) {
    ask_size = ask_size || std::strcmp(argv[i], "--size") == 0;
    sync = sync || std::strcmp(argv[i], "--sync") == 0;
  }
  int source = open_path(argv[1], FileAccess::READ_ONLY).handle;
  int target = open_path(argv[2], FileAccess::READ_WRITE).handle;
  if (source < 0 || target < 0) return 1;
  auto buffer = std::make_unique<char[]>(source_length);
  std::uint64_t size = 0;
  for (long r = 0; r < count; ++r) {
    read_file_at(source, buffer.get(), source_length, r * source_length);
    if (ask_size && file_size(target, size).failed()) return 1;
    FileOutcome written = write_file_at(target, buffer.get(), target_length, r * target_length);
    if (written.status.failed()) return 1;
  }
  if (sync && sync_file(target).failed()) return 1;
  close_file(source);
  return close_file(target).failed() ? 1 : 0;
}
