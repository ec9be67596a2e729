#pragma once

#include <optional>

#include "platform/Interface.h"
#include "platform/PixelBuffer.h"

namespace tessary {

/// Reads image files. Any thread.
class ImageDecoder : public Interface {
 public:
  /// None for a damaged file, and without decoding it for one with a side above `maxSidePixels`.
  virtual std::optional<Image> decodePng(ByteView file, int maxSidePixels) const = 0;
};

}  // namespace tessary
