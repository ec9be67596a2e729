#include "linux/x11/XTestMouse.h"

#include <xcb/xtest.h>

#include <algorithm>

namespace tessary {

namespace {

/// About what programs scroll for one click, so that content keeps up with the finger.
constexpr std::int64_t kPointsPerClick = 40;
constexpr std::int64_t kMostClicksPerEvent = 30;

}  // namespace

XTestMouse::XTestMouse(const XConnection& x) : x_(x), isAvailable_(x.has(xcb_test_id)) {
  // A window manager may grab the server during a drag, until the release that we have yet to send.
  if (isAvailable_) x_.send(xcb_test_grab_control, true);
}

void XTestMouse::post(MouseEvent::Kind kind, Point pixel) {
  fake(XCB_MOTION_NOTIFY, 0, pixel);
  if (kind == MouseEvent::Kind::down && !pressed_) {
    pressed_ = physicalButton(XCB_BUTTON_INDEX_1);
    fake(XCB_BUTTON_PRESS, *pressed_);
  }
  if (kind == MouseEvent::Kind::up) release();
  x_.flush();
}

void XTestMouse::post(const ScrollEvent& event) {
  turn(vertical_, event.vertical);
  turn(horizontal_, event.horizontal);
  x_.flush();
}

void XTestMouse::release() {
  if (pressed_) fake(XCB_BUTTON_RELEASE, *pressed_);
  pressed_.reset();
}

void XTestMouse::turn(Wheel& wheel, std::int32_t points) {
  const bool reverses = wheel.remainderPoints * points < 0;
  const std::int64_t total = (reverses ? 0 : wheel.remainderPoints) + points;
  wheel.remainderPoints = total % kPointsPerClick;
  const std::int64_t clicks = std::min(std::abs(total) / kPointsPerClick, kMostClicksPerEvent);
  if (clicks == 0) return;

  const std::uint8_t button =
      physicalButton(total > 0 ? wheel.positiveButton : wheel.negativeButton);
  for (std::int64_t click = 0; click < clicks; ++click) {
    fake(XCB_BUTTON_PRESS, button);
    fake(XCB_BUTTON_RELEASE, button);
  }
}

/// Faked buttons pass through the user's mapping, which for a left hand swaps 1 and 3.
std::uint8_t XTestMouse::physicalButton(std::uint8_t logical) const {
  const auto mapping = x_.reply(xcb_get_pointer_mapping_reply, x_.send(xcb_get_pointer_mapping));
  if (!mapping) return logical;
  const auto map =
      listOf(*mapping, xcb_get_pointer_mapping_map, xcb_get_pointer_mapping_map_length);
  const auto found = std::ranges::find(map, logical);
  return found == map.end() ? logical : static_cast<std::uint8_t>(found - map.begin() + 1);
}

void XTestMouse::fake(std::uint8_t type, std::uint8_t detail, Point pixel) const {
  if (!isAvailable_) return;
  x_.send(xcb_test_fake_input, type, detail, XCB_CURRENT_TIME, x_.root(),
          static_cast<std::int16_t>(pixel.x), static_cast<std::int16_t>(pixel.y), 0);
}

}  // namespace tessary
