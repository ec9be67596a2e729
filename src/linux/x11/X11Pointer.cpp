/*
 * Reports where the pointer is and what it looks like, both in points. The constructor asks for
 * cursor notices, notice() turns each into a stale flag, and image() reads the sprite again only
 * when that flag is set or the scale has changed.
 */
#include "linux/x11/X11Pointer.h"

#include <xcb/xfixes.h>

#include "linux/x11/PointerSprite.h"

namespace tessary {

namespace {

// Sizes and the hot spot shrink by the scale but the PNG keeps its pixels: 48 pixels at scale 2
// are shown as 24 points.
std::shared_ptr<const PointerImage> toImage(const PointerSprite& sprite, double scale) {
  Bytes png = sprite.toPng();
  if (png.empty()) return nullptr;
  return std::make_shared<const PointerImage>(
      Size{sprite.rect.width / scale, sprite.rect.height / scale},
      Point{sprite.hotX / scale, sprite.hotY / scale}, std::move(png));
}

}  // namespace

X11Pointer::X11Pointer(const XConnection& x, const X11Displays& displays)
    : x_(x), displays_(displays), hasSprites_(PointerSprite::isSupported(x)) {
  if (!hasSprites_) return;
  x_.send(xcb_xfixes_select_cursor_input, x_.root(), XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
}

std::optional<Point> X11Pointer::location() {
  const auto pointer = x_.reply(xcb_query_pointer_reply, x_.send(xcb_query_pointer, x_.root()));
  if (!pointer || !pointer->same_screen) return std::nullopt;
  return displays_.layout()->toPoints(pointer->root_x, pointer->root_y);
}

std::shared_ptr<const PointerImage> X11Pointer::image() {
  if (!hasSprites_) return nullptr;
  const double scale = displays_.layout()->scale;
  const std::scoped_lock lock(imageMutex_);
  // The flag is cleared before the read, so a change that arrives during the read sets it again
  // and the next call fetches anew.
  if (isImageStale_.exchange(false) || scale != imageScale_) {
    image_ = toImage(PointerSprite::read(x_), scale);
    imageScale_ = scale;
  }
  return image_;
}

void X11Pointer::notice(const xcb_generic_event_t& event) {
  if (x_.isEvent(event, xcb_xfixes_id, XCB_XFIXES_CURSOR_NOTIFY)) isImageStale_ = true;
}

}  // namespace tessary
