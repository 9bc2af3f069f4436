// One field of a record to its shown value, by the kind of its content.
#include "show/shown_layout.h"
#include "show/value_text.h"

void decode_field(const ShownField& field, TextView record, FieldValue& value) {
  TextView bytes = record.substr(field.offset, field.width);
  value.text.clear();
  value.is_number = field.kind != ValueKind::TEXT;
  switch (field.kind) {
    case ValueKind::MBF_NUMBER:
      append_mbf_decimal(value.text, bytes);
      break;
    case ValueKind::INT16:
      append_int16_decimal(value.text, bytes);
      break;
    case ValueKind::INT32:
      append_int32_decimal(value.text, bytes);
      break;
    case ValueKind::TEXT:
      append_cp437_text(value.text, bytes);
      break;
  }
}
