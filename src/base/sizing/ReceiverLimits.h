#pragma once

#include "base/wire/PhoneInfo.h"

namespace tessary {

/// What a receiver has announced about the streams it can take.
struct ReceiverLimits {
  /// Holds for H.264 only.
  std::optional<PixelSize> legacyCeiling;
  /// Absent means H.264 without limits; empty means no codec at all.
  std::optional<std::vector<VideoCapability>> receiverCapabilities;
  std::optional<std::int64_t> displayMaxFrameRate;

  static ReceiverLimits of(const PhoneInfo& hello) {
    return {hello.legacyCeiling(), hello.videoCaps, hello.displayMaxFrameRate};
  }

  bool operator==(const ReceiverLimits&) const = default;
};

}  // namespace tessary
