// The tests' tables of the converters: each row names the description of its converter,
// and a converter added to converters.list must get a row in each of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "values/plain_text.h"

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

// The layouts of the listed converters as show_records names them in a refusal, in the
// order of the list: "person-old, person-new, marriage-old or marriage-new".
inline std::string listed_layouts_in_words() {
  std::vector<std::string> names;
  for (const ConverterDescription* program : listed_converters()) {
    names.push_back(std::string(program->records) + "-old");
    names.push_back(std::string(program->records) + "-new");
  }
  return joined(names, " or ");
}
