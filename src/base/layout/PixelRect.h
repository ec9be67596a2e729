#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tessary {

/// A rectangle in the pixels of the screen.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  int right() const { return x + width; }
  int bottom() const { return y + height; }
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool overlaps(const PixelRect& other) const { return !intersection(other).isEmpty(); }
  PixelRect movedBy(int dx, int dy) const { return {x + dx, y + dy, width, height}; }
  /// Shares a stretch of edge with `other`, as near as `slack` pixels apart or overlapping.
  bool touches(const PixelRect& other, int slack = 0) const {
    const PixelRect common = intersection(other);
    return (std::abs(common.width) <= slack && common.height > 0) ||
           (std::abs(common.height) <= slack && common.width > 0);
  }

  /// Along an axis on which the two lie apart, its extent is minus their distance.
  PixelRect intersection(const PixelRect& other) const {
    const int left = std::max(x, other.x);
    const int top = std::max(y, other.y);
    return {left, top, std::min(right(), other.right()) - left,
            std::min(bottom(), other.bottom()) - top};
  }

  /// The smallest rectangle around both; an empty one adds nothing.
  PixelRect united(const PixelRect& other) const {
    if (isEmpty()) return other;
    if (other.isEmpty()) return *this;
    const int left = std::min(x, other.x);
    const int top = std::min(y, other.y);
    return {left, top, std::max(right(), other.right()) - left,
            std::max(bottom(), other.bottom()) - top};
  }

  bool operator==(const PixelRect&) const = default;
};

/// Far beyond any screen, and far from overflowing when added up.
inline constexpr double kFarthestPixels = 1 << 20;

/// The nearest whole pixel, for any coordinate.
inline int wholePixels(double pixels) {
  return static_cast<int>(std::lround(std::clamp(pixels, -kFarthestPixels, kFarthestPixels)));
}

}  // namespace tessary
