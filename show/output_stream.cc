// The output buffer: written into in memory, written out with fwrite in chunks, the
// first failure remembered with its errno.
#include "show/output_stream.h"

#include <cerrno>
#include <cstring>

namespace {

// A failed write whose errno says nothing is still a failure.
int failure_reason() { return errno != 0 ? errno : EIO; }

// Moves the held bytes to a new block, so pointers from an earlier output_room no longer hold.
// `capacity` must be at least `used`.
void grow(OutputStream& out, std::size_t capacity) {
  std::unique_ptr<char[]> larger(new char[capacity]);
  if (out.used != 0) std::memcpy(larger.get(), out.data.get(), out.used);
  out.data = std::move(larger);
  out.capacity = capacity;
}

}  // namespace

OutputStream open_output(std::FILE* file) {
  OutputStream out;
  out.file = file;
  // 256 KiB plus 64 KiB: a form can run past the chunk before flush_when_full without a new block.
  grow(out, OUTPUT_CHUNK + OUTPUT_CHUNK / 4);
  return out;
}

char* output_room(OutputStream& out, std::size_t most) {
  if (out.capacity - out.used < most) grow(out, out.used + most + OUTPUT_CHUNK / 4);
  return out.data.get() + out.used;
}

// `end` must lie in the current block, so no other growth may come between output_room and this.
void keep_output(OutputStream& out, const char* end) {
  out.used = static_cast<std::size_t>(end - out.data.get());
}

void append_output(OutputStream& out, std::string_view text) {
  char* at = output_room(out, text.size());
  text.copy(at, text.size());
  out.used += text.size();
}

bool write_output(OutputStream& out, std::string_view text) {
  // Text that fits is copied; otherwise the held bytes go out first, which keeps the order.
  if (out.used + text.size() <= out.capacity) {
    append_output(out, text);
    return flush_when_full(out);
  }
  if (!flush_output(out)) return false;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), out.file) != text.size()) {
    out.error = failure_reason();
    return false;
  }
  return true;
}

bool flush_when_full(OutputStream& out) {
  if (out.used < OUTPUT_CHUNK) return out.error == 0;
  return flush_output(out);
}

bool flush_output(OutputStream& out) {
  if (out.error != 0) return false;
  // Cleared so that a stale errno is not taken for the reason of this failure.
  errno = 0;
  std::size_t written = std::fwrite(out.data.get(), 1, out.used, out.file);
  if (written != out.used) {
    out.error = failure_reason();
    return false;
  }
  out.used = 0;
  errno = 0;
  // fwrite may only have filled the stdio buffer, so a write error can first show here.
  if (std::fflush(out.file) != 0) {
    out.error = failure_reason();
    return false;
  }
  return true;
}
