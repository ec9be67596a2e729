#pragma once

#include <vector>

#include "base/wire/PanelInfo.h"
#include "base/wire/VideoCapability.h"

namespace tessary {

/// A receiver's hello.
struct PhoneInfo {
  std::int64_t pixelsWide = 0;
  std::int64_t pixelsHigh = 0;
  /// Only logged: the sender plans with facts().
  double scale = 0;
  std::optional<std::string> device;
  /// The receiver app's install id.
  std::optional<std::string> id;
  std::optional<std::int64_t> pv;
  std::optional<std::int64_t> cursorPort;
  std::optional<std::vector<std::string>> addrs;
  std::optional<std::int64_t> maxEncodeWide;
  std::optional<std::int64_t> maxEncodeHigh;
  std::optional<std::int64_t> displayMaxFrameRate;
  std::optional<std::vector<VideoCapability>> videoCaps;
  std::optional<std::vector<std::string>> power;
  std::optional<PanelInfo> panel;

  /// None when a required field is missing or any field but "panel" has the wrong type.
  /// The screen's sizes are clamped to kMaxSidePixels.
  static std::optional<PhoneInfo> decode(const Json& json);

  std::string kind() const { return device.value_or("device"); }
  std::int64_t protocolVersion() const;
  /// The panel's facts when it is valid, else legacyFacts().
  PanelFacts facts() const;
  bool hasInvalidPanel() const { return panel && !panel->facts(); }
  PanelFacts legacyFacts() const { return {pixelsWide, pixelsHigh, 2.0, {}, {}}; }
  /// The largest H.264 picture, when both of its sides are announced and above 0.
  std::optional<PixelSize> legacyCeiling() const;
};

}  // namespace tessary
