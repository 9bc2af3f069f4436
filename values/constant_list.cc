// Reading a program's constant list in order, and setting where the next read starts.
#include "values/constant_list.h"

#include <algorithm>

#include "errors/error_numbers.h"
#include "errors/failures.h"

TextView next_constant(ConstantList& list) {
  if (list.read_position < 0 || static_cast<std::size_t>(list.read_position) >= list.items.size()) {
    report_error(ERROR_CONSTANTS_EXHAUSTED);
  }
  return list.items[static_cast<std::size_t>(list.read_position++)];
}

Text read_constant(ConstantList& list) { return Text(next_constant(list)); }

void restore_constants(ConstantList& list, int item_index) { list.read_position = item_index; }

namespace {

// A text of at most SHORT_TEXT_LENGTH bytes as one number: its bytes and its length, so
// that two such texts are equal exactly when their keys are. Every longer text gets a key
// that no short text has.
std::uint32_t short_text_key(TextView text) {
  constexpr std::uint32_t LONGER = 0xFF000000;
  if (text.size() > SHORT_TEXT_LENGTH) return LONGER;
  std::uint32_t key = static_cast<std::uint32_t>(text.size()) << 24;
  for (std::size_t i = 0; i < text.size(); ++i) {
    key |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[i])) << (8 * i);
  }
  return key;
}

}  // namespace

int find_short_constant(ConstantList& list, TextView text, int count) {
  if (text.size() > SHORT_TEXT_LENGTH) {  // not a short text: item by item
    for (int place = 1; place <= count; ++place) {
      if (next_constant(list) == text) return place;
    }
    return 0;
  }
  if (list.short_keys.size() != list.items.size()) {
    list.short_keys.clear();
    for (TextView item : list.items) list.short_keys.push_back(short_text_key(item));
  }
  const std::uint32_t key = short_text_key(text);
  // The items there are to read: past them the next read is error 4.
  const int position = list.read_position;
  const int readable =
      position < 0 ? 0 : std::min(count, static_cast<int>(list.items.size()) - position);
  for (int place = 1; place <= readable; ++place) {
    if (list.short_keys[static_cast<std::size_t>(position + place - 1)] == key) {
      list.read_position = position + place;
      return place;
    }
  }
  if (readable > 0) list.read_position = position + readable;
  if (readable < count) next_constant(list);
  return 0;
}
