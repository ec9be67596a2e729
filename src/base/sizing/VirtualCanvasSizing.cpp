/*
 * Turns a panel's pixels into the sizes a virtual display starts with: requested() converts them
 * to even points, bootstrap() shrinks those to a first mode, and plan() joins both with a per-axis
 * maximum no lower than the policy's.
 */
#include "base/sizing/VirtualCanvasSizing.h"

#include <utility>

#include "base/sizing/DesktopPolicy.h"

namespace tessary::VirtualCanvasSizing {

namespace {
constexpr PixelSize kLandscapeBootstrapBox{3200, 1800};
}  // namespace

std::optional<VirtualCanvasPlan> plan(std::int64_t pixelsWide, std::int64_t pixelsHigh,
                                      std::int64_t scale) {
  const auto size = requested(pixelsWide, pixelsHigh, scale);
  if (!size) return std::nullopt;
  return VirtualCanvasPlan{
      *size, bootstrap(*size),
      std::max({size->pixelsWide(), size->pixelsHigh(), DesktopPolicy::maxPixelsPerAxis})};
}

std::optional<VirtualCanvasSize> requested(std::int64_t pixelsWide, std::int64_t pixelsHigh,
                                           std::int64_t scale) {
  scale = scale > 1 ? 2 : 1;
  // At 2x a side needs 4 pixels, which make the smallest even side of 2 points.
  if (std::min(pixelsWide, pixelsHigh) < 2 * scale) return std::nullopt;
  return VirtualCanvasSize{evenSide(pixelsWide / scale), evenSide(pixelsHigh / scale), scale};
}

VirtualCanvasSize bootstrap(VirtualCanvasSize size) {
  PixelSize box = kLandscapeBootstrapBox;
  if (size.pointsWide < size.pointsHigh) std::swap(box.width, box.height);
  const std::int64_t scale = std::max<std::int64_t>(size.scale, 1);
  // At 2x, 1366 × 1024 points meet a box of 1600 × 900 and become 1200 × 900.
  const PixelSize points = VideoStreamConfiguration::fit(
      {size.pointsWide, size.pointsHigh}, PixelSize{box.width / scale, box.height / scale});
  return {points.width, points.height, size.scale};
}

}  // namespace tessary::VirtualCanvasSizing
