#include "base/sizing/DesktopPolicy.h"

#include <fmt/core.h>

#include <cmath>

namespace tessary {

std::string DisplaySizeOutcome::caption() const {
  return fmt::format("Looks like {} × {}", desktop.pointsWide, desktop.pointsHigh);
}

namespace DesktopPolicy {

namespace {

constexpr double kTwoXPanelScale = 1.5;
constexpr double kMoreSpaceFactor = 1.25;
constexpr double kLargerTextFactor = 0.8;

VirtualCanvasSize evenCanvas(std::int64_t wide, std::int64_t high, std::int64_t scale) {
  return {evenSide(clampedSide(wide)), evenSide(clampedSide(high)), scale};
}

VirtualCanvasSize baseDesktop(const PanelFacts& facts) {
  const std::int64_t scale = facts.scale >= kTwoXPanelScale ? 2 : 1;
  if (facts.pointsWide && facts.pointsHigh) {
    return evenCanvas(*facts.pointsWide, *facts.pointsHigh, scale);
  }
  return evenCanvas(facts.pixelsWide / scale, facts.pixelsHigh / scale, scale);
}

VirtualCanvasSize zoomed(VirtualCanvasSize size, double factor) {
  const auto zoom = [&](std::int64_t side) {
    return evenSide(std::llround(static_cast<double>(side) * factor));
  };
  return {zoom(size.pointsWide), zoom(size.pointsHigh), size.scale};
}

VirtualCanvasSize chosenDesktop(const PanelFacts& facts, DisplaySize choice) {
  switch (choice) {
    case DisplaySize::largerText:
      return zoomed(baseDesktop(facts), kLargerTextFactor);
    case DisplaySize::moreSpace:
      return zoomed(baseDesktop(facts), kMoreSpaceFactor);
    case DisplaySize::native:
      return evenCanvas(facts.pixelsWide, facts.pixelsHigh, 1);
    case DisplaySize::default_:
      break;
  }
  return baseDesktop(facts);
}

std::int64_t shorterSide(VirtualCanvasSize size) {
  return std::min(size.pointsWide, size.pointsHigh);
}

bool isTooSmallForTwoX(VirtualCanvasSize size) {
  return size.scale == 2 && shorterSide(size) < minimumTwoXPoints;
}

VirtualCanvasSize withTwoXMinimum(VirtualCanvasSize size) {
  if (!isTooSmallForTwoX(size)) return size;
  const auto grow = [shorter = shorterSide(size)](std::int64_t side) {
    return evenSide(std::llround(sideRatio(side * minimumTwoXPoints, shorter)));
  };
  return {grow(size.pointsWide), grow(size.pointsHigh), size.scale};
}

VirtualCanvasSize withinPixelCap(VirtualCanvasSize size) {
  const std::int64_t longest = std::max(size.pixelsWide(), size.pixelsHigh());
  if (longest <= maxPixelsPerAxis) return size;
  const double factor = sideRatio(maxPixelsPerAxis, longest);
  return {scaledSide(size.pointsWide, factor), scaledSide(size.pointsHigh, factor), size.scale};
}

bool exceeds(PixelSize size, PixelSize bound) {
  return size.width > bound.width || size.height > bound.height;
}

}  // namespace

DesktopPlan plan(const PanelFacts& facts, DisplaySize choice) {
  const VirtualCanvasSize desktop = withinPixelCap(withTwoXMinimum(chosenDesktop(facts, choice)));
  const bool departs = choice != DisplaySize::default_ || exceeds(desktop.pixels(), facts.pixels());
  return {desktop, departs, facts.pixels()};
}

DesktopPlan oneXFallback(const PanelFacts& facts) { return plan(facts, DisplaySize::native); }

VirtualCanvasSize canvas(const DesktopPlan& plan, std::string_view codec,
                         const ReceiverLimits& limits) {
  if (plan.explicit_) return plan.desktop;
  const PixelSize streamed =
      VideoStreamConfiguration::canvasPixels(plan.desktopPixels(), codec, limits, plan.presentable);
  if (!exceeds(plan.desktopPixels(), streamed)) return plan.desktop;

  const std::int64_t scale = plan.desktop.scale;
  const VirtualCanvasSize shrunk =
      evenCanvas(streamed.width / scale, streamed.height / scale, scale);
  if (!isTooSmallForTwoX(shrunk)) return shrunk;
  const auto grow = [factor =
                         sideRatio(minimumTwoXPoints, shorterSide(shrunk))](std::int64_t side) {
    return evenSide(static_cast<std::int64_t>(std::ceil(factor * static_cast<double>(side))));
  };
  // Growing the short side of a very narrow canvas would take its long side far past the cap.
  return withinPixelCap({grow(shrunk.pointsWide), grow(shrunk.pointsHigh), scale});
}

DisplaySizeOutcome outcome(const DesktopPlan& plan, DisplaySize choice, StreamQuality quality,
                           std::string_view codec, const ReceiverLimits& limits) {
  const VirtualCanvasSize desktop = canvas(plan, codec, limits);
  try {
    const auto stream = VideoStreamConfiguration::makeForCanvas(
        desktop.pixels(), plan.streamReference(), quality, codec, limits, plan.presentable);
    return {choice, desktop, stream.encodedSize};
  } catch (const VideoStreamConfiguration::SelectionError&) {
    return {choice, desktop, desktop.pixels()};
  }
}

}  // namespace DesktopPolicy

}  // namespace tessary
