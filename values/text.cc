// The text type and the text storage. The storage is an accounting of live bytes: every
// live text counts its length, and the record files count their buffers.
#include "values/text.h"

#include <utility>

#include "errors/error_numbers.h"
#include "errors/failures.h"

namespace {

int storage_used = 0;

}  // namespace

void reserve_text_storage(int bytes) {
  if (bytes > TEXT_STORAGE_SIZE - storage_used) report_error(ERROR_OUT_OF_TEXT_STORAGE);
  storage_used += bytes;
}

void release_text_storage(int bytes) { storage_used -= bytes; }

int text_storage_used() { return storage_used; }

namespace {

// Reserves room for `bytes` and passes them on, so a text is counted before it is built.
TextView counted(TextView bytes) {
  reserve_text_storage(static_cast<int>(bytes.size()));
  return bytes;
}

}  // namespace

Text::Text(TextView bytes) : bytes_(counted(bytes)) {}

Text::Text(const Text& other) : Text(other.view()) {}

Text::Text(Text&& other) noexcept : bytes_(std::move(other.bytes_)) {
  // The moved-from string is not promised to be empty; its bytes are now ours.
  other.bytes_.clear();
}

Text& Text::operator=(const Text& other) {
  if (this == &other) return *this;
  // Only the growth has to fit: the old value is released as the new one is taken.
  int growth = other.length() - length();
  if (growth > 0) {
    reserve_text_storage(growth);
  } else {
    release_text_storage(-growth);
  }
  bytes_.assign(other.bytes_);
  return *this;
}

Text& Text::operator=(Text&& other) noexcept {
  if (this == &other) return *this;
  release_text_storage(length());
  bytes_ = std::move(other.bytes_);
  other.bytes_.clear();
  return *this;
}

Text::~Text() { release_text_storage(length()); }

Text adopt_text(std::string&& bytes) {
  reserve_text_storage(static_cast<int>(bytes.size()));
  Text text;
  text.bytes_ = std::move(bytes);
  return text;
}

bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
