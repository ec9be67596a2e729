#pragma once

#include <vector>

#include "base/layout/PixelRect.h"
#include "linux/x11/XConnection.h"
#include "platform/Bytes.h"

namespace tessary {

/// The pointer's picture, and where on the X screen it is.
struct PointerSprite {
  /// Must have held once on a connection before it reads a sprite.
  static bool isSupported(const XConnection& x);
  /// Empty when there is none.
  static PointerSprite read(const XConnection& x);

  /// Blends it into the BGRA pixels of `area`, whose rows have no padding.
  void drawOnto(std::uint8_t* bgra, const PixelRect& area) const;
  /// Empty when that fails.
  Bytes toPng() const;

  bool operator==(const PointerSprite&) const = default;

  PixelRect rect;
  int hotX = 0;
  int hotY = 0;
  /// Premultiplied.
  std::vector<std::uint32_t> argb;
};

}  // namespace tessary
