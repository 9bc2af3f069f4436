// The layouts of the two programs by the names show_records gives them, and the decoding
// of a field by its kind: numbers to decimals, everything else to a text.
#include "show/shown_layout.h"

#include "marriage/marriage_record.h"
#include "person/person_record.h"
#include "show/value_text.h"

const RecordLayout& record_layout_of(ShownLayout layout) {
  switch (layout) {
    case ShownLayout::PERSON_OLD:
      return OLD_PERSON_RECORD;
    case ShownLayout::PERSON_NEW:
      return NEW_PERSON_RECORD;
    case ShownLayout::MARRIAGE_OLD:
      return OLD_MARRIAGE_RECORD;
    case ShownLayout::MARRIAGE_NEW:
      break;
  }
  return NEW_MARRIAGE_RECORD;
}

void decode_field(const FieldPlace& field, TextView record, FieldValue& value) {
  TextView bytes =
      record.substr(static_cast<std::size_t>(field.offset), static_cast<std::size_t>(field.width));
  value.text.clear();
  value.is_number = true;
  switch (field.kind) {
    case FieldKind::MBF_NUMBER:
      append_mbf_decimal(value.text, bytes);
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
