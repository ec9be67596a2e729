/*
 * Decodes a PNG from memory to BGRA with libpng's simplified interface, and returns nothing if
 * libpng rejects the file or a side is too long.
 */
#include "linux/decode/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <utility>

#include "platform/Owned.h"

namespace tessary {

std::optional<Image> PngDecoder::decodePng(ByteView file, int maxSidePixels) const {
  png_image png{.version = PNG_IMAGE_VERSION};
  const Owned<png_image, png_image_free> owner(&png);
  if (png_image_begin_read_from_memory(&png, file.data(), file.size()) == 0) return std::nullopt;
  // Only the header has been read here, so an oversized picture is refused before its pixels are
  // allocated.
  if (std::cmp_greater(std::max(png.width, png.height), maxSidePixels)) return std::nullopt;

  png.format = PNG_FORMAT_BGRA;
  Image image{static_cast<int>(png.width), static_cast<int>(png.height),
              Bytes(PNG_IMAGE_SIZE(png))};
  if (png_image_finish_read(&png, nullptr, image.bgra.data(), 0, nullptr) == 0) return std::nullopt;
  return image;
}

}  // namespace tessary
