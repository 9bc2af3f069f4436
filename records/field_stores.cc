// The field stores the record conversions share.
#include "records/field_stores.h"

#include "values/value_encodings.h"

void store_int16(MappedField& field, int value) {
  assign_field_exact(field, int16_bytes(whole_to_int16(value)).view());
}

void store_int32(MappedField& field, std::int32_t value) {
  assign_field_exact(field, int32_bytes(value).view());
}
