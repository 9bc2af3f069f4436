// The old files' 4-byte number form, written: a single-precision value as the four
// bytes (file order) that the conversion programs decode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

using MbfBytes = std::array<std::uint8_t, 4>;

// The MBF bytes of `value`: 0 (and -0) give four zero bytes; a value with no MBF form
// (infinite, not a number, below 2^-126 or from 2^127 on) gives nothing.
std::optional<MbfBytes> encode_mbf_single(float value);
