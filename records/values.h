// Value encodings: the old files' 4-byte MBF singles, the new files' little-endian
// integers, rounding to whole numbers, floors, single-precision stores and the reading
// of a number from a text.
//
// Numbers are carried as double; a variable of single precision is stored with
// store_single. A value that does not fit is a numeric failure: it is recorded as the
// pending error of the frame (error 6) and reported at the end of the statement.
#pragma once

#include <cstdint>

#include "records/text.h"

float decode_mbf_single(TextView bytes);  // the first 4 bytes; error 5 when fewer
std::int16_t to_int16(double value);
std::int32_t to_int32(double value);
Text encode_int16(std::int16_t value);
Text encode_int32(double value);
double floor_value(double value);
double parse_number(TextView text);  // never an error
float store_single(double value);     // error 6 above the single range
