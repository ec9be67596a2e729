#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/wire/JsonFwd.h"

namespace tessary {

/// A receiver's own panel, as it puts it into its hello.
struct PanelAnnouncement {
  std::int64_t pixelsWide = 0;
  std::int64_t pixelsHigh = 0;
  double scale = 0;
  std::optional<std::int64_t> pointsWide;
  std::optional<std::int64_t> pointsHigh;

  Json json() const;
  /// For the log: "2048x1536 @2.0 points 1024x768".
  std::string description() const;

  bool operator==(const PanelAnnouncement&) const = default;
};

}  // namespace tessary
