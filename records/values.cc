// STUB: replaced by the value encodings.
#include "records/values.h"

// These conversions ignore their arguments and return 0 or an empty Text, except floor_value,
// which hands back its argument: 2.7 stays 2.7.
float decode_mbf_single(TextView) { return 0; }
std::int16_t to_int16(double) { return 0; }
std::int32_t to_int32(double) { return 0; }
Text encode_int16(std::int16_t) { return Text(); }
Text encode_int32(double) { return Text(); }
double floor_value(double value) { return value; }
double parse_number(TextView) { return 0; }
float store_single(double) { return 0; }
