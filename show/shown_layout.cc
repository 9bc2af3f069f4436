// The layouts of the listed converters by the names show_records gives them, and the
// decoding of a field by its kind: numbers to decimals, everything else to a text.
#include "show/shown_layout.h"

#include <vector>

#include "converters/converter_list.h"
#include "values/plain_text.h"
#include "values/value_text.h"

namespace {

// The order is each converter's old layout, then its new one, and layout_choices names them in
// that order. The entries point into the converters' descriptions instead of copying the record
// layouts, so those descriptions must outlive the list.
std::vector<ShownLayout> layouts_of_converters() {
  std::vector<ShownLayout> layouts;
  for (const ConverterDescription* program : listed_converters()) {
    std::string records(program->records);
    // An empty file_name or name_end means that rule does not apply to the layout.
    layouts.push_back({records + "-old", &program->old_record, program->old_file, ""});
    layouts.push_back({records + "-new", &program->new_record, "", program->extension});
  }
  return layouts;
}

// Folds a-z alone, whatever the locale; other bytes must match exactly.
char folded(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool ends_folded(std::string_view text, std::string_view end) {
  // The size test comes first: a name shorter than the ending would make the unsigned subtraction
  // wrap.
  return text.size() >= end.size() && equal_folded(text.substr(text.size() - end.size()), end);
}

}  // namespace

bool equal_folded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

std::span<const ShownLayout> shown_layouts() {
  // Built at the first call and kept until the program ends, since callers hold pointers into it.
  // A run also compares layouts by address, so there must be one list.
  static const std::vector<ShownLayout> layouts = layouts_of_converters();
  return layouts;
}

const ShownLayout* layout_of_name(std::string_view name) {
  for (const ShownLayout& layout : shown_layouts()) {
    if (equal_folded(layout.name, name)) return &layout;
  }
  return nullptr;
}

// Whole names first: an old file's name is never taken for an extension.
const ShownLayout* layout_of_file_name(std::string_view path) {
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (const ShownLayout& layout : shown_layouts()) {
    if (!layout.file_name.empty() && equal_folded(name, layout.file_name)) return &layout;
  }
  for (const ShownLayout& layout : shown_layouts()) {
    // Without the empty test, an old layout would match every name, as all names end in an empty
    // text.
    if (!layout.name_end.empty() && ends_folded(name, layout.name_end)) return &layout;
  }
  return nullptr;
}

std::string layout_choices() {
  std::vector<std::string> names;
  for (const ShownLayout& layout : shown_layouts()) names.push_back(layout.name);
  return joined(names, " or ");
}

void decode_field(const FieldPlace& field, TextView record, FieldValue& value) {
  TextView bytes =
      record.substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width));
  // The append functions add to what is there, so a value used again must be emptied first. The
  // number kinds return from the switch; the text kinds leave it and turn is_number off.
  value.text.clear();
  value.is_number = true;
  switch (field.kind) {
    case FieldKind::OLD_SINGLE:
      append_old_single_decimal(value.text, bytes);
      return;
    case FieldKind::INT16:
      append_int16_decimal(value.text, bytes);
      return;
    case FieldKind::INT32:
      append_int32_decimal(value.text, bytes);
      return;
    case FieldKind::DATE_TEXT:
    case FieldKind::TEXT:
    case FieldKind::NOT_READ:
      break;
  }
  value.is_number = false;
  append_cp437_text(value.text, bytes);
}
