#pragma once

#include <optional>

#include "base/sizing/PixelSize.h"

namespace tessary {

/// A receiver's panel as the sender plans with it. It has both point sizes or neither.
struct PanelFacts {
  std::int64_t pixelsWide = 0;
  std::int64_t pixelsHigh = 0;
  double scale = 0;
  std::optional<std::int64_t> pointsWide;
  std::optional<std::int64_t> pointsHigh;

  PixelSize pixels() const { return {pixelsWide, pixelsHigh}; }

  bool operator==(const PanelFacts&) const = default;
};

}  // namespace tessary
