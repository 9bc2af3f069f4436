// Standard output through one large buffer: the forms write into it, and it goes out in
// big writes. A failed write is kept, with its reason, for the run to report once.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

struct OutputStream {
  std::FILE* file = nullptr;
  std::unique_ptr<char[]> data;  // `used` bytes of output, then room
  std::size_t capacity = 0;
  std::size_t used = 0;
  int error = 0;  // the errno of the first failed write; nothing is written after it
};

// Bytes held before the buffer is written out.
constexpr std::size_t OUTPUT_CHUNK = 256 * 1024;

OutputStream open_output(std::FILE* file);

// Room for at least `most` bytes after what is held, to be written there directly and
// then kept with keep_output.
char* output_room(OutputStream& out, std::size_t most);
void keep_output(OutputStream& out, const char* end);

void append_output(OutputStream& out, std::string_view text);

// Writes what is held, then `text` as it is, without a copy; false once a write failed.
bool write_output(OutputStream& out, std::string_view text);

// Writes the buffer out when it is full; false once a write has failed.
bool flush_when_full(OutputStream& out);

// Writes out everything held and flushes the file; false once a write has failed.
bool flush_output(OutputStream& out);
