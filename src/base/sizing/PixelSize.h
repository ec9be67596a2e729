#pragma once

#include <algorithm>
#include <cstdint>

namespace tessary {

struct PixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;

  bool operator==(const PixelSize&) const = default;
};

/// Far beyond any real screen, and small enough that no product of two sides overflows.
inline constexpr std::int64_t kMaxSidePixels = 65'536;

constexpr std::int64_t clampedSide(std::int64_t side) {
  return std::clamp(side, -kMaxSidePixels, kMaxSidePixels);
}

/// Rounds down to an even number of at least 2, as 4:2:0 video needs.
constexpr std::int64_t evenSide(std::int64_t side) { return side <= 2 ? 2 : side & ~1; }

/// The even side of `factor` times `side`, defined for every input.
constexpr std::int64_t scaledSide(std::int64_t side, double factor) {
  const double product = static_cast<double>(side) * factor;
  return product > 2 ? evenSide(static_cast<std::int64_t>(std::min(product, 0x1p62))) : 2;
}

constexpr double sideRatio(std::int64_t numerator, std::int64_t denominator) {
  return static_cast<double>(numerator) / static_cast<double>(denominator);
}

}  // namespace tessary
