#pragma once

#include "platform/VideoDecoder.h"

namespace tessary {

/// Writes the picture as opaque BGRA, by its own matrix and range, in rows `stride` bytes apart.
void convertToBgra(const DecodedPicture& picture, std::uint8_t* pixels, int stride);

/// A view of a part of the picture. `x` and `y` are even.
DecodedPicture cropped(DecodedPicture picture, int x, int y, int width, int height);

/// Scales pictures before they are converted, when they are less than half as many bytes.
class PictureScaler {
 public:
  /// Valid until the next call, and while `picture` is. At its own size it is `picture` itself.
  DecodedPicture scale(const DecodedPicture& picture, int width, int height);

 private:
  Bytes memory_;
};

}  // namespace tessary
