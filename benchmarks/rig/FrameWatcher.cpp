/*
 * A thread of its own waits for changes on the display, reads the number in the picture and notes
 * the time, while seen() hands out copies under the lock.
 */
#include "rig/FrameWatcher.h"

#include <xcb/damage.h>

namespace tessary {

// The thread is the last member, so it starts when the rest is ready and is joined before the rest
// is destroyed.
FrameWatcher::FrameWatcher(const std::string& displayName)
    : x_(displayName), thread_([this] { watch(); }) {}

FrameTimes FrameWatcher::seen() const {
  const std::scoped_lock lock(mutex_);
  return seen_;
}

void FrameWatcher::watch() {
  x_.reply(xcb_damage_query_version_reply, x_.send(xcb_damage_query_version, 1, 1));
  const xcb_damage_damage_t damage = xcb_generate_id(x_.get());
  x_.send(xcb_damage_create, damage, x_.root(), XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  x_.flush();
  while (const XEvent changed{xcb_wait_for_event(x_.get())}) {
    // At this report level an event comes only when empty damage becomes non-empty. Clearing it
    // before reading means that a change during the read raises another event.
    x_.send(xcb_damage_subtract, damage, XCB_NONE, XCB_NONE);
    if (const auto number = readNumber()) {
      const std::scoped_lock lock(mutex_);
      // Keeps the first time when the same number is read again.
      seen_.try_emplace(*number, SystemClock::shared().now());
    }
  }
}

std::optional<std::uint32_t> FrameWatcher::readNumber() const {
  const int width = x_.screen().width_in_pixels;
  const int height = x_.screen().height_in_pixels;
  // One row of pixels through the middle of the cells is enough: at 1920x1080 they are 60 by 45,
  // so row 22 is read, at x = 30, 90 and so on.
  const auto row = x_.reply(xcb_get_image_reply,
                            x_.send(xcb_get_image, XCB_IMAGE_FORMAT_Z_PIXMAP, x_.root(), 0,
                                    FrameNumber::cell(0, width, height).height / 2, width, 1, ~0U));
  if (!row) return std::nullopt;
  const auto pixels = listOf(*row, xcb_get_image_data, xcb_get_image_data_length);
  std::uint32_t cells = 0;
  for (int index = 0; index < FrameNumber::kCells; ++index) {
    const PixelRect cell = FrameNumber::cell(index, width, height);
    if (pixels[4 * (cell.x + cell.width / 2)] > 127) cells |= 1U << index;
  }
  // Number 5 must read as 0xFFFA0005. An all black or all white row fails, since its upper half is
  // not the inverse of the lower.
  return cells == FrameNumber::cells(cells) ? std::optional(cells & 0xFFFF) : std::nullopt;
}

}  // namespace tessary
