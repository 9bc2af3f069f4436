// Reading a program's constant list in order, and setting where the next read starts.
#include "values/constant_list.h"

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
