#pragma once

#include "base/wire/JsonFwd.h"
#include "base/wire/PanelFacts.h"

namespace tessary {

/// The hello's "panel" as it was received.
struct PanelInfo {
  std::optional<std::int64_t> pixelsWide;
  std::optional<std::int64_t> pixelsHigh;
  std::optional<double> scale;
  std::optional<std::int64_t> pointsWide;
  std::optional<std::int64_t> pointsHigh;

  /// Never fails: a field of the wrong type is absent. Sizes are clamped to kMaxSidePixels.
  static PanelInfo decode(const Json& json);

  /// None when the panel is not valid.
  std::optional<PanelFacts> facts() const;

  bool operator==(const PanelInfo&) const = default;
};

}  // namespace tessary
