// Standard output through one large buffer: the forms append to it, and it goes out in
// big writes. A failed write is kept, with its reason, for the run to report once.
#pragma once

#include <cstdio>
#include <string>

struct OutputStream {
  std::FILE* file = nullptr;
  std::string buffer;
  int error = 0;  // the errno of the first failed write; nothing is written after it
};

// Room kept in the buffer; it is written out once it holds more.
constexpr std::size_t OUTPUT_CHUNK = 256 * 1024;

OutputStream open_output(std::FILE* file);

// Writes the buffer out when it is full; false once a write has failed.
bool flush_when_full(OutputStream& out);

// Writes out everything held and flushes the file; false once a write has failed.
bool flush_output(OutputStream& out);
