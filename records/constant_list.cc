// Reading a program's constant list in order, and setting where the next read starts.
#include "records/constant_list.h"

#include "frame/frame.h"

namespace {

constexpr int OUT_OF_CONSTANTS = 4;

}  // namespace

Text read_constant(ConstantList& list) {
  if (list.read_position < 0 || static_cast<std::size_t>(list.read_position) >= list.items.size()) {
    report_error(OUT_OF_CONSTANTS);
  }
  return Text(list.items[static_cast<std::size_t>(list.read_position++)]);
}

void restore_constants(ConstantList& list, int item_index) { list.read_position = item_index; }
