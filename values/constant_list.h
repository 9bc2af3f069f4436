// A program's fixed, ordered list of constant texts with its read position.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "values/text.h"

struct ConstantList {
  std::span<const std::string_view> items;
  int read_position = 0;
  // The items as short-text keys, made by the first find_short_constant.
  std::vector<std::uint32_t> short_keys = {};
};

Text read_constant(ConstantList& list);  // error 4 past the last item
// read_constant without a copy: the item itself, which lives as long as the list's items.
TextView next_constant(ConstantList& list);
void restore_constants(ConstantList& list, int item_index);

// The longest text find_short_constant looks for.
constexpr std::size_t SHORT_TEXT_LENGTH = 3;

// Reads up to `count` items as next_constant does, until one equals `text`, and returns
// its place among the items read (1 for the first); 0 when none of the `count` does. The
// read position ends after the last item read; a list that ends before is error 4. For a
// text of at most SHORT_TEXT_LENGTH bytes the items are compared as numbers made once per
// list.
int find_short_constant(ConstantList& list, TextView text, int count);
