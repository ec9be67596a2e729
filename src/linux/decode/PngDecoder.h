/*
 * Decodes PNG files to BGRA, up to a given side length.
 */
#pragma once

#include "platform/ImageDecoder.h"

namespace tessary {

class PngDecoder final : public ImageDecoder {
 public:
  std::optional<Image> decodePng(ByteView file, int maxSidePixels) const override;
};

}  // namespace tessary
