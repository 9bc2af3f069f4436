// The old files' 4-byte number form, written: a single-precision value as the four
// bytes (file order) that the conversion programs decode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

using OldSingleBytes = std::array<std::uint8_t, 4>;

// The old-single bytes of `value`: 0 (and -0) give four zero bytes; a value with no old-single form
// (infinite, not a number, below 2^-126 or from 2^127 on) gives nothing.
std::optional<OldSingleBytes> encode_old_single(float value);
