// Encoding into the old 4-byte number form. The IEEE single is taken apart by its bits
// and put together again with the old-single exponent bias (129, two above IEEE's 127).
#include "tools/make_sample_files/old_single_encode.h"

#include <bit>

namespace {

constexpr std::uint32_t IEEE_EXPONENT_MASK = 0xFF;
constexpr std::uint32_t IEEE_MANTISSA_MASK = 0x7FFFFF;
constexpr std::uint32_t OLD_SINGLE_EXPONENT_OFFSET = 2;
constexpr std::uint32_t OLD_SINGLE_LARGEST_EXPONENT = 255;

}  // namespace

std::optional<OldSingleBytes> encode_old_single(float value) {
  std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  std::uint32_t sign = bits >> 31;
  std::uint32_t exponent = (bits >> 23) & IEEE_EXPONENT_MASK;
  std::uint32_t mantissa = bits & IEEE_MANTISSA_MASK;
  if (exponent == 0 && mantissa == 0) return OldSingleBytes{0, 0, 0, 0};
  // Subnormals have no implied leading 1; old singles have no subnormals. Infinities, NaNs and
  // the top of the IEEE range lie past the largest old-single exponent.
  if (exponent == 0) return std::nullopt;
  std::uint32_t old_single_exponent = exponent + OLD_SINGLE_EXPONENT_OFFSET;
  if (old_single_exponent > OLD_SINGLE_LARGEST_EXPONENT) return std::nullopt;
  return OldSingleBytes{static_cast<std::uint8_t>(mantissa & 0xFF),
                        static_cast<std::uint8_t>((mantissa >> 8) & 0xFF),
                        static_cast<std::uint8_t>((sign << 7) | ((mantissa >> 16) & 0x7F)),
                        static_cast<std::uint8_t>(old_single_exponent)};
}
