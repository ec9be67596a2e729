#pragma once

#include <string>
#include <vector>

#include "platform/VideoEncoder.h"

namespace tessary {

/// One way to encode with libavcodec.
struct EncoderCandidate {
  /// The form in which it takes pictures.
  enum class Input { nv12, planar, vaapiSurface };

  /// Hardware first. Software HEVC is too slow for daily use, so it must be asked for.
  static std::vector<EncoderCandidate> all(bool allowsSoftwareHevc);

  VideoCodec codec = VideoCodec::h264;
  std::string name;
  Input input = Input::nv12;
  /// Its options set a quality, which the bit rate only caps, and a BitBudget moves that cap from
  /// picture to picture. Hardware would answer each move with a keyframe.
  bool followsBudget = false;
  /// As "key=value" separated by spaces.
  std::string options;
};

}  // namespace tessary
