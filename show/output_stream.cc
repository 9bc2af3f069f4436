// The output buffer: appended to in memory, written with fwrite in chunks, the first
// failure remembered with its errno.
#include "show/output_stream.h"

#include <cerrno>

namespace {

// A failed write whose errno says nothing is still a failure.
int failure_reason() { return errno != 0 ? errno : EIO; }

}  // namespace

OutputStream open_output(std::FILE* file) {
  OutputStream out;
  out.file = file;
  out.buffer.reserve(OUTPUT_CHUNK + OUTPUT_CHUNK / 4);
  return out;
}

bool flush_when_full(OutputStream& out) {
  if (out.buffer.size() < OUTPUT_CHUNK) return out.error == 0;
  return flush_output(out);
}

bool flush_output(OutputStream& out) {
  if (out.error != 0) return false;
  errno = 0;
  std::size_t written = std::fwrite(out.buffer.data(), 1, out.buffer.size(), out.file);
  if (written != out.buffer.size()) {
    out.error = failure_reason();
    return false;
  }
  out.buffer.clear();
  errno = 0;
  if (std::fflush(out.file) != 0) {
    out.error = failure_reason();
    return false;
  }
  return true;
}
