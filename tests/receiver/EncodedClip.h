#pragma once

#include <string>

#include "platform/VideoEncoder.h"

namespace tessary {

/// A short stream that `ffmpeg` encoded: orange on the left and blue on the right, with a keyframe
/// every third picture.
struct EncodedClip {
  static constexpr std::array<int, 3> kLeftRgb{0xE0, 0x60, 0x20};
  static constexpr std::array<int, 3> kRightRgb{0x20, 0x80, 0xC0};

  /// `matrix` and `range` are ffmpeg's names.
  EncodedClip(VideoCodec codec, int pixelsWide, int pixelsHigh,
              const std::string& matrix = "smpte170m", const std::string& range = "tv");

  int width;
  int height;
  /// Six access units, with four-byte start codes as a sender writes them.
  std::vector<Bytes> pictures;
};

}  // namespace tessary
