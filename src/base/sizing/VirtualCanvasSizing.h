#pragma once

#include <optional>

#include "base/sizing/VirtualCanvasSize.h"

namespace tessary {

/// What a virtual display is created with.
struct VirtualCanvasPlan {
  VirtualCanvasSize requested;
  /// The display's first mode, small enough that the system always accepts it.
  VirtualCanvasSize bootstrap;
  std::int64_t descriptorMaxPixelsPerAxis = 0;

  bool operator==(const VirtualCanvasPlan&) const = default;
};

namespace VirtualCanvasSizing {

/// None when the size is too small for a display. Any scale above 1 counts as 2.
std::optional<VirtualCanvasPlan> plan(std::int64_t pixelsWide, std::int64_t pixelsHigh,
                                      std::int64_t scale);
std::optional<VirtualCanvasSize> requested(std::int64_t pixelsWide, std::int64_t pixelsHigh,
                                           std::int64_t scale);
VirtualCanvasSize bootstrap(VirtualCanvasSize size);

}  // namespace VirtualCanvasSizing

}  // namespace tessary
