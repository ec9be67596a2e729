/*
 * Creates a virtual pen through uinput and turns pen events into kernel input events. Events form
 * frames, each closed by SYN_REPORT, and readers act on a frame as a whole. The pen moves between
 * three states: out of range, hovering and touching. isInRange_ and isTouching_ record which, so
 * that post() can bring the pen in first and leave() can lift it first.
 */
#include "linux/uinput/PenTablet.h"

#include <libevdev/libevdev-uinput.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>
#include <utility>

#include "platform/Owned.h"

namespace tessary {

namespace {

constexpr int kFullScale = 65535;
// One tilt unit is a degree, so a tilt fraction of 1 means 90 units, and a radian comes to about
// 57.
constexpr int kFlatDegrees = 90;
/// Input drivers tell a touch by its pressure, and would miss a tap lighter than this.
constexpr std::int64_t kLightestTouch = kFullScale / 16;

struct Axis {
  unsigned code;
  input_absinfo range;
};

// Drivers reject a tablet without resolutions: units a millimetre, and for tilt units a radian.
constexpr std::array kAxes{
    Axis{ABS_X, {.maximum = kFullScale, .resolution = 200}},
    Axis{ABS_Y, {.maximum = kFullScale, .resolution = 200}},
    Axis{ABS_PRESSURE, {.maximum = kFullScale}},
    Axis{ABS_TILT_X, {.minimum = -kFlatDegrees, .maximum = kFlatDegrees, .resolution = 57}},
    Axis{ABS_TILT_Y, {.minimum = -kFlatDegrees, .maximum = kFlatDegrees, .resolution = 57}},
};

// Values outside the range are cut to it: with a lowest of 0 and full scale 65535, 0.5 gives 32768
// and 1.2 gives 65535. NaN must go first, since clamp() would let it through and lround() has no
// defined result for it.
int scaled(double fraction, double lowest, int fullScale) {
  if (std::isnan(fraction)) return 0;
  return static_cast<int>(std::lround(std::clamp(fraction, lowest, 1.0) * fullScale));
}

}  // namespace

PenTablet::PenTablet(const TabletIdentity& identity) {
  // Only a description to create the device from; it is freed on return, while the device lives on
  // in device_.
  const Owned<libevdev, libevdev_free> model(libevdev_new());
  if (!model) throw std::bad_alloc();
  libevdev_set_name(model.get(), kName);
  libevdev_set_id_bustype(model.get(), BUS_VIRTUAL);
  libevdev_set_id_vendor(model.get(), static_cast<int>(identity.vendorID));
  libevdev_set_id_product(model.get(), static_cast<int>(identity.productID));
  // Desktops tie a "direct" tablet to one monitor of their choosing.
  libevdev_enable_property(model.get(), INPUT_PROP_POINTER);
  // The kernel drops events whose codes a device has not announced, so whatever is written later
  // must be enabled here or in kAxes.
  for (const unsigned key : {BTN_TOOL_PEN, BTN_TOUCH, BTN_STYLUS}) {
    libevdev_enable_event_code(model.get(), EV_KEY, key, nullptr);
  }
  for (const Axis& axis : kAxes) {
    libevdev_enable_event_code(model.get(), EV_ABS, axis.code, &axis.range);
  }

  // In managed mode libevdev opens /dev/uinput itself and closes it with the device. It reports
  // failure as a negative errno, hence the sign change below.
  libevdev_uinput* device = nullptr;
  const int status =
      libevdev_uinput_create_from_device(model.get(), LIBEVDEV_UINPUT_OPEN_MANAGED, &device);
  if (status < 0) {
    throw std::system_error(-status, std::generic_category(), "cannot use /dev/uinput");
  }
  device_.reset(device);
}

void PenTablet::enter(Point position) {
  if (std::exchange(isInRange_, true)) return;
  // The position shares a frame with the tool, so that the pen appears in its place and not where
  // it last was.
  writePosition(position);
  write(EV_KEY, BTN_TOOL_PEN, 1);
  write(EV_SYN, SYN_REPORT, 0);
}

void PenTablet::post(MouseEvent::Kind kind, Point position, const TabletPoint& pen) {
  // Lifting a pen that is away would otherwise bring it into range just for that.
  if (kind == MouseEvent::Kind::up && !isInRange_) return;
  enter(position);
  writePosition(position);
  write(EV_ABS, ABS_TILT_X, scaled(pen.tiltX, -1, kFlatDegrees));
  write(EV_ABS, ABS_TILT_Y, scaled(pen.tiltY, -1, kFlatDegrees));
  // Closes the frame, so position, tilt and pressure arrive together. Kinds other than down and
  // dragged leave the pen hovering.
  writeContact(kind == MouseEvent::Kind::down || kind == MouseEvent::Kind::dragged, pen.pressure);
}

void PenTablet::leave() {
  if (!std::exchange(isInRange_, false)) return;
  // The lift gets a frame of its own before the tool goes away.
  if (isTouching_) writeContact(false, 0);
  write(EV_KEY, BTN_TOOL_PEN, 0);
  write(EV_SYN, SYN_REPORT, 0);
}

void PenTablet::writePosition(Point position) {
  write(EV_ABS, ABS_X, scaled(position.x, 0, kFullScale));
  write(EV_ABS, ABS_Y, scaled(position.y, 0, kFullScale));
}

void PenTablet::writeContact(bool touches, std::int64_t pressure) {
  // A touch of pressure 0 or 100 is raised to 4095, and 80000 is cut to 65535. A hovering pen
  // always has 0.
  const auto force = touches ? std::clamp<std::int64_t>(pressure, kLightestTouch, kFullScale) : 0;
  write(EV_ABS, ABS_PRESSURE, static_cast<int>(force));
  // The touch key is sent only when contact changes, while pressure goes into each frame.
  if (std::exchange(isTouching_, touches) != touches) write(EV_KEY, BTN_TOUCH, touches);
  write(EV_SYN, SYN_REPORT, 0);
}

void PenTablet::write(unsigned type, unsigned code, int value) {
  libevdev_uinput_write_event(device_.get(), type, code, value);
}

void PenTablet::Destroy::operator()(libevdev_uinput* device) const {
  libevdev_uinput_destroy(device);
}

}  // namespace tessary
