#pragma once

#include <compare>

#include "base/sizing/PixelSize.h"
#include "platform/Geometry.h"

namespace tessary {

/// A virtual desktop in points, with its pixels a point.
struct VirtualCanvasSize {
  std::int64_t pointsWide = 0;
  std::int64_t pointsHigh = 0;
  std::int64_t scale = 2;

  std::int64_t pixelsWide() const { return pointsWide * scale; }
  std::int64_t pixelsHigh() const { return pointsHigh * scale; }
  PixelSize pixels() const { return {pixelsWide(), pixelsHigh()}; }
  /// In points.
  Size cgSize() const { return {static_cast<double>(pointsWide), static_cast<double>(pointsHigh)}; }

  /// Ordered only so that it can be the key of a set.
  auto operator<=>(const VirtualCanvasSize&) const = default;
};

}  // namespace tessary
