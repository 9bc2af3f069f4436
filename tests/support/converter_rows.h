// What the tests say of the listed converters together.
#pragma once

#include <string>
#include <vector>

#include "converters/converter_list.h"
#include "values/plain_text.h"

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
