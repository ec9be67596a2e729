#pragma once

#include <vector>

#include "base/wire/PanelAnnouncement.h"
#include "base/wire/PowerAction.h"
#include "base/wire/VideoCapability.h"

namespace tessary {

/// What a receiver says about itself in its advertisement and its hello.
struct ReceiverDescription {
  /// "Mac" also announces the machine's addresses.
  std::string deviceKind;
  /// Stands in for a blank service name.
  std::string fallbackServiceName;
  std::optional<std::int64_t> maxEncodeWide;
  std::optional<std::int64_t> maxEncodeHigh;
  std::optional<VideoCapability> hevcCapability;

  std::string serviceName = "Brightweave";
  std::int64_t devicePixelsWide = 0;
  std::int64_t devicePixelsHigh = 0;
  double deviceScale = 2.0;
  std::optional<PanelAnnouncement> panelOverride;
  std::int64_t displayMaxFrameRate = 60;
  /// The decoder's budget.
  std::optional<std::int64_t> maxPixelsPerSecond;
  /// Offered over a direct cable only.
  std::vector<PowerAction> powerActions;

  bool announcesAddresses() const { return deviceKind == "Mac"; }
  /// The part of the hello that does not depend on the connection.
  Json hello(const std::string& installID) const;

  bool operator==(const ReceiverDescription&) const = default;
};

}  // namespace tessary
