#pragma once

#include <string_view>

#include "platform/VideoEncoder.h"

namespace tessary {

/// What a receiver needs to know of a sequence parameter set.
struct SequenceParameters {
  /// The size that is shown, after cropping.
  int width = 0;
  int height = 0;
  // The usual names, or "-" when the set has none. Read for H.264 only.
  std::string_view primaries = "-";
  std::string_view transfer = "-";
  std::string_view matrix = "-";

  /// None when the NAL unit is cut short, or its size is impossible.
  static std::optional<SequenceParameters> parse(VideoCodec codec, ByteView unit);
};

}  // namespace tessary
