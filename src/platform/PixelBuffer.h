#pragma once

#include <array>
#include <memory>

#include "platform/Bytes.h"

namespace tessary {

enum class PixelFormat {
  /// One plane of four bytes a pixel.
  bgra,
  /// 4:2:0 in video range with the BT.601 matrix: a luma plane and an interleaved chroma plane.
  nv12,
};

/// A view of a captured picture. Its memory stays valid and unchanged while a PixelBufferPtr lives.
struct PixelBuffer {
  struct Plane {
    const std::uint8_t* data = nullptr;
    int stride = 0;
  };

  PixelFormat format = PixelFormat::nv12;
  int width = 0;
  int height = 0;
  std::array<Plane, 2> planes;
};

using PixelBufferPtr = std::shared_ptr<const PixelBuffer>;

/// A small picture that owns its pixels: BGRA with straight alpha, rows without padding.
struct Image {
  int width = 0;
  int height = 0;
  Bytes bgra;
};

}  // namespace tessary
