/*
 * Routes mouse, scroll and pen events to devices of the X server. Events that carry a pen ask
 * tabletFor() for the tablet; while it gives null, strokes go through the mouse and proximity is
 * dropped. The mouse takes whole-screen pixels and the tablet takes fractions of the screen, both
 * worked out from the current layout. Each post() holds mutex_ while it uses either device.
 */
#include "linux/x11/X11InputEvents.h"

#include <xcb/xinput.h>

#include <system_error>
#include <utility>

#include "base/log/Log.h"

namespace tessary {

namespace {

// Stops at the last pixel: on a screen 1920 wide, an x of 1920 becomes 1919. The inner max keeps
// the upper bound at 0 for an empty screen, since std::clamp needs bounds in order.
Point pixelAt(Point location, const ScreenLayout& layout) {
  const Point pixel = layout.toPixels(location);
  return {std::clamp(pixel.x, 0.0, std::max(layout.screen.width - 1.0, 0.0)),
          std::clamp(pixel.y, 0.0, std::max(layout.screen.height - 1.0, 0.0))};
}

Point fractionOfScreen(Point location, const ScreenLayout& layout) {
  const Point pixel = pixelAt(location, layout);
  return {pixel.x / std::max(layout.screen.width, 1), pixel.y / std::max(layout.screen.height, 1)};
}

bool hasInputDevice(const XConnection& x, std::string_view namePrefix) {
  if (!x.has(xcb_input_id)) return false;
  const auto devices =
      x.reply(xcb_input_list_input_devices_reply, x.send(xcb_input_list_input_devices));
  if (!devices) return false;
  for (auto names = xcb_input_list_input_devices_names_iterator(devices.get()); names.rem > 0;
       xcb_str_next(&names)) {
    const std::string_view name(xcb_str_name(names.data), names.data->name_len);
    if (name.starts_with(namePrefix)) return true;
  }
  return false;
}

}  // namespace

void X11InputEvents::post(const MouseEvent& event) {
  const auto layout = displays_.layout();
  const std::scoped_lock lock(mutex_);
  if (PenTablet* tablet = event.pen ? tabletFor(event.pen->tablet) : nullptr) {
    tablet->post(event.kind, fractionOfScreen(event.location, *layout), *event.pen);
  } else {
    mouse_.post(event.kind, pixelAt(event.location, *layout));
  }
}

void X11InputEvents::post(const ScrollEvent& event) {
  const std::scoped_lock lock(mutex_);
  mouse_.post(event);
}

void X11InputEvents::post(const ProximityEvent& event) {
  const auto layout = displays_.layout();
  const std::scoped_lock lock(mutex_);
  PenTablet* tablet = tabletFor(event.tablet);
  if (!tablet) return;
  if (event.entering) {
    tablet->enter(fractionOfScreen(event.location, *layout));
  } else {
    tablet->leave();
  }
}

// Call with mutex_ held. The result is null until the tablet is attached, and from then on it is
// the tablet for good.
PenTablet* X11InputEvents::tabletFor(const TabletIdentity& identity) {
  // There is one attempt only, with the identity of the first pen; a failure leaves the mouse in
  // charge for the life of this object.
  if (!std::exchange(hasTriedTablet_, true)) {
    try {
      tablet_.emplace(identity);
    } catch (const std::system_error& error) {
      Log::info("the pen acts as a mouse, without pressure or tilt: {}", error.what());
    }
  }
  // A stroke that the mouse has begun is the mouse's to end.
  if (tablet_ && !isTabletAttached_ && !mouse_.isPressed()) {
    isTabletAttached_ = hasInputDevice(x_, PenTablet::kName);
  }
  return isTabletAttached_ ? &*tablet_ : nullptr;
}

}  // namespace tessary
