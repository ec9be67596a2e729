/*
 * Fetches the pointer's picture through XFIXES, then blends it into a captured frame or encodes it
 * as a PNG. read() copies the pixels out of the reply, so drawing and encoding need no connection.
 * Both rely on premultiplied pixels packed row after row.
 */
#include "linux/x11/PointerSprite.h"

#include <libyuv/planar_functions.h>
#include <png.h>
#include <xcb/xfixes.h>

namespace tessary {

bool PointerSprite::isSupported(const XConnection& x) {
  return x.has(xcb_xfixes_id) &&
         x.reply(xcb_xfixes_query_version_reply, x.send(xcb_xfixes_query_version, 2, 0));
}

PointerSprite PointerSprite::read(const XConnection& x) {
  const auto image =
      x.reply(xcb_xfixes_get_cursor_image_reply, x.send(xcb_xfixes_get_cursor_image));
  if (!image) return {};
  const auto pixels = listOf(*image, xcb_xfixes_get_cursor_image_cursor_image,
                             xcb_xfixes_get_cursor_image_cursor_image_length);
  // X reports where the hot spot is, so the corner lies up and left of it: hot spot (4, 2) at
  // (100, 50) puts the corner at (96, 48).
  return {.rect = {image->x - image->xhot, image->y - image->yhot, image->width, image->height},
          .hotX = image->xhot,
          .hotY = image->yhot,
          .argb = {pixels.begin(), pixels.end()}};
}

void PointerSprite::drawOnto(std::uint8_t* bgra, const PixelRect& area) const {
  const PixelRect visible = rect.intersection(area);
  if (visible.isEmpty()) return;
  // Byte offset of the visible corner within `whole`: for (1930, 5) in an area 1920 wide at (1920,
  // 0) it is 4 * (5 * 1920 + 10) = 38440.
  const auto offsetIn = [&](const PixelRect& whole) {
    return 4 * (std::ptrdiff_t{visible.y - whole.y} * whole.width + visible.x - whole.x);
  };
  const auto* sprite = reinterpret_cast<const std::uint8_t*>(argb.data()) + offsetIn(rect);
  std::uint8_t* under = bgra + offsetIn(area);
  libyuv::ARGBBlend(sprite, 4 * rect.width, under, 4 * area.width, under, 4 * area.width,
                    visible.width, visible.height);
}

Bytes PointerSprite::toPng() const {
  if (rect.isEmpty()) return {};
  Bytes straight(4 * argb.size());
  // PNG stores colours that are not multiplied by alpha.
  libyuv::ARGBUnattenuate(reinterpret_cast<const std::uint8_t*>(argb.data()), 4 * rect.width,
                          straight.data(), 4 * rect.width, rect.width, rect.height);
  png_image image{.version = PNG_IMAGE_VERSION,
                  .width = static_cast<png_uint_32>(rect.width),
                  .height = static_cast<png_uint_32>(rect.height),
                  .format = PNG_FORMAT_BGRA};
  // An upper bound; the write below sets it to the real length.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  Bytes png(size);
  if (!png_image_write_to_memory(&image, png.data(), &size, 0, straight.data(), 0, nullptr)) {
    return {};
  }
  png.resize(size);
  return png;
}

}  // namespace tessary
