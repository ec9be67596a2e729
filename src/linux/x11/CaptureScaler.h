#pragma once

#include "platform/PixelBuffer.h"

namespace tessary {

/// Brings BGRA pictures to another size, keeping text as legible as that size allows. One thread
/// at a time.
class CaptureScaler {
 public:
  /// A view of `source` itself where no scaling is needed; valid until the next call.
  PixelBuffer scale(PixelBuffer source, int width, int height);

 private:
  PixelBuffer resample(const PixelBuffer& source, int width, int height, std::size_t step);

  /// One for each step, so that none changes its size from picture to picture.
  std::vector<Bytes> scratch_;
};

}  // namespace tessary
