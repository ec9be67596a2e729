#pragma once

#include <cstdlib>
#include <ostream>

#include "platform/Bytes.h"

namespace tessary {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;

  /// The default is what a flat colour may lose on its way through a video stream.
  bool isNear(const Rgb& other, int tolerance = 6) const {
    return std::abs(red - other.red) <= tolerance && std::abs(green - other.green) <= tolerance &&
           std::abs(blue - other.blue) <= tolerance;
  }
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
  return out << "rgb(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

/// For EXPECT_PRED2, which prints both colours.
inline bool looksLike(const Rgb& actual, const Rgb& expected) { return actual.isNear(expected); }

struct RgbImage {
  /// From four bytes a pixel, in rows without padding.
  static RgbImage fromBgra(int width, int height, ByteView bgra) {
    RgbImage image{width, height, {}};
    image.rgb.reserve(bgra.size() / 4 * 3);
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
      for (const std::size_t channel : {2, 1, 0}) image.rgb.push_back(bgra[i + channel]);
    }
    return image;
  }

  Rgb at(int x, int y) const {
    const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
    return {rgb.at(i), rgb.at(i + 1), rgb.at(i + 2)};
  }
  Rgb centre() const { return at(width / 2, height / 2); }

  int width = 0;
  int height = 0;
  Bytes rgb;
};

}  // namespace tessary
