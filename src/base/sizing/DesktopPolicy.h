#pragma once

#include "base/sizing/DisplaySize.h"
#include "base/sizing/VideoStreamConfiguration.h"
#include "base/sizing/VirtualCanvasSize.h"

namespace tessary {

/// The desktop planned for one display size.
struct DesktopPlan {
  VirtualCanvasSize desktop;
  /// The desktop departs from the panel's own size, so it is not shrunk to suit the stream.
  bool explicit_ = false;
  /// The panel's pixels: the largest size worth streaming.
  PixelSize presentable;

  PixelSize desktopPixels() const { return desktop.pixels(); }
  PixelSize streamReference() const {
    return VideoStreamConfiguration::fit(desktopPixels(), presentable);
  }

  bool operator==(const DesktopPlan&) const = default;
};

/// What a display size yields, as the picker shows it.
struct DisplaySizeOutcome {
  DisplaySize choice = DisplaySize::default_;
  VirtualCanvasSize desktop;
  PixelSize sent;

  bool scaled() const {
    return sent.width < desktop.pixelsWide() || sent.height < desktop.pixelsHigh();
  }
  /// "Looks like 1024 × 768".
  std::string caption() const;

  bool operator==(const DisplaySizeOutcome&) const = default;
};

namespace DesktopPolicy {

inline constexpr std::int64_t maxPixelsPerAxis = 8192;
/// The system offers no 2x mode with a shorter side.
inline constexpr std::int64_t minimumTwoXPoints = 526;

DesktopPlan plan(const PanelFacts& facts, DisplaySize choice);
/// The plan for a display that refused its 2x mode.
DesktopPlan oneXFallback(const PanelFacts& facts);

/// The plan's desktop, shrunk to what can be streamed unless the plan is explicit.
VirtualCanvasSize canvas(const DesktopPlan& plan,
                         std::string_view codec = VideoStreamConfiguration::h264Codec,
                         const ReceiverLimits& limits = {});

DisplaySizeOutcome outcome(const DesktopPlan& plan, DisplaySize choice,
                           StreamQuality quality = StreamQuality::best,
                           std::string_view codec = VideoStreamConfiguration::h264Codec,
                           const ReceiverLimits& limits = {});

}  // namespace DesktopPolicy

}  // namespace tessary
