#pragma once

#include <map>
#include <mutex>
#include <string>

#include "base/sizing/PixelSize.h"

namespace tessary {

class VideoEncoders;

/// Finds out, once for each size, whether this machine encodes HEVC. All sessions share one.
/// Any thread; a first question blocks while it tries an encoder.
class HevcSupport {
 public:
  explicit HevcSupport(VideoEncoders& encoders) : encoders_(encoders) {}

  bool hardwareHEVCEncoder();
  bool canEncodeHEVC(PixelSize size);

 private:
  VideoEncoders& encoders_;
  std::once_flag availabilityLogged_;
  std::mutex hevcProbeLock_;
  std::map<std::string, bool> hevcProbeResults_;
};

}  // namespace tessary
