// The tests' tables of the converters: each row names the description of its converter,
// and a converter added to converters.list must get a row in each of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "converters/converter_list.h"

// The names of the listed converters that no row of `rows` describes.
template <typename Row, std::size_t N>
std::vector<std::string> converters_without_a_row(const Row (&rows)[N]) {
  std::vector<std::string> missing;
  for (const ConverterDescription* program : listed_converters()) {
    if (std::none_of(rows, rows + N,
                     [program](const Row& row) { return &row.description() == program; })) {
      missing.emplace_back(program->name);
    }
  }
  return missing;
}
