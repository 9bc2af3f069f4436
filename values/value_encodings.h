// Value encodings: the old files' 4-byte old singles, the new files' little-endian
// integers, rounding to whole numbers, floors, single-precision stores and the reading
// of a number from a text.
//
// Numbers are carried as double; a variable of single precision is stored with
// store_single. A value that does not fit is a numeric failure: it is recorded as the
// pending error of the frame (error 6) and reported at the end of the statement.
#pragma once

#include <cstdint>

#include "values/text.h"

float decode_old_single(TextView bytes);  // the first 4 bytes; error 5 when fewer
std::int16_t to_int16(double value);
// to_int16 of a whole number, which needs no rounding: error 6 pending (and 0) outside
// -32768..32767.
std::int16_t whole_to_int16(int value);
std::int32_t to_int32(double value);
Text encode_int16(std::int16_t value);
Text encode_int32(double value);

// The bytes of encode_int16 and encode_int32 without a text, for a value that goes
// straight into a field and is held by no variable.
struct IntegerBytes {
  char bytes[4];
  int length;
  TextView view() const { return TextView(bytes, static_cast<std::size_t>(length)); }
};
IntegerBytes int16_bytes(std::int16_t value);
IntegerBytes int32_bytes(std::int32_t value);
// The integers back from their bytes (the first 2 or 4, low byte first), for tools that
// read the new files; the programs themselves never read them.
std::int16_t decode_int16(TextView bytes);
std::int32_t decode_int32(TextView bytes);
double floor_value(double value);
double parse_number(TextView text);  // never an error
// Where parse_number stops reading `text`: the length of the part it reads, blanks before
// the number included. The text's length when it reads all of it.
std::size_t number_reading_end(TextView text);
float store_single(double value);  // error 6 above the single range
