// The field stores the record conversions share: an old number field read as the floor
// of its value, and integers encoded straight into the new fields they fill. The two the
// record loop takes several times a record are inline.
#pragma once

#include <cstdint>

#include "records/record_file.h"
#include "values/value_encodings.h"

// The floor of an old number field's old-single value, as a single-precision variable holds it.
inline float number_floor(const MappedField& number) {
  return store_single(floor_value(decode_old_single(field_text(number))));
}

// The value made a 16-bit integer (error 6 pending when it does not fit), stored low
// byte first; no variable holds the encoded bytes as a text.
inline void store_int16(MappedField& field, double value) {
  assign_field_exact(field, int16_bytes(to_int16(value)).view());
}

// store_int16 of a whole number (a length, a constant), without the rounding.
void store_int16(MappedField& field, int value);

// The 32-bit integer stored low byte first.
void store_int32(MappedField& field, std::int32_t value);
