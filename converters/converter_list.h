// The converters of the list converters.list, in its order, for the programs that know
// them all (show_records, make_sample_files) and for the tests. Each row CONVERTER(folder)
// stands for the description folder_description() that its folder defines. The folder
// lies above the converters' layer: what includes it links them all.
#pragma once

#include <span>

#include "frame/converter_description.h"

#define CONVERTER(folder) const ConverterDescription& folder##_description();
#include "converters.list"
#undef CONVERTER

inline std::span<const ConverterDescription* const> listed_converters() {
  static const ConverterDescription* const listed[] = {
#define CONVERTER(folder) &folder##_description(),
#include "converters.list"
#undef CONVERTER
  };
  return listed;
}
