// A program's fixed, ordered list of constant texts with its read position.
#pragma once

#include <span>
#include <string_view>

#include "values/text.h"

struct ConstantList {
  std::span<const std::string_view> items;
  int read_position = 0;
};

Text read_constant(ConstantList& list);  // error 4 past the last item
// read_constant without a copy: the item itself, which lives as long as the list's items.
TextView next_constant(ConstantList& list);
void restore_constants(ConstantList& list, int item_index);
