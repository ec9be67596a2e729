/*
 * Turns touch, pen and scroll input into events posted for one display. Touch and pen positions
 * are first turned into a stored location, which the mouse and proximity events carry. Finger, pen
 * press and pen proximity each have their own state, so that a release is posted only after a
 * press, and destruction releases whatever is still held. Successive pen presses are counted into
 * double and higher clicks by time and distance.
 */
#include "media/InputInjector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/log/Log.h"
#include "platform/Permissions.h"

namespace tessary {

namespace {

using Kind = MouseEvent::Kind;

constexpr TabletIdentity kTablet{.vendorID = 0x0D15,
                                 .productID = 0x0101,
                                 .deviceID = 424242,
                                 .pointerID = 0x0D02,
                                 .vendorPointerType = 0x0802,
                                 .capabilityMask = 0x05C7};
constexpr double kFullPressure = 65535;
constexpr double kUpright = std::numbers::pi / 2;
constexpr double kDefaultClickDistancePoints = 4;
constexpr double kScaleOfAnUnknownDisplay = 2;

double clampToField(double value) {
  using Field = std::numeric_limits<std::int32_t>;
  return std::clamp<double>(value, Field::min(), Field::max());
}

TabletPoint tabletPoint(double pressure, double azimuth, double altitude) {
  // An upright pen (altitude π/2) has no tilt and a flat one has tilt 1. Altitude π/4 with azimuth
  // π/2 gives tiltX 0.5 and tiltY 0.
  const double tilt = std::clamp((kUpright - altitude) / kUpright, 0.0, 1.0);
  return {.tablet = kTablet,
          .pressure = std::llround(std::clamp(pressure, 0.0, 1.0) * kFullPressure),
          .tiltX = std::sin(azimuth) * tilt,
          .tiltY = std::cos(azimuth) * tilt};
}

}  // namespace

InputInjector::InputInjector(DisplayId displayID, Displays& displays, InputEvents& events,
                             const Clock& clock)
    : displayID_(displayID), displays_(displays), events_(events), clock_(clock) {}

InputInjector::~InputInjector() {
  liftFinger(0);
  liftPen({.tablet = kTablet});
  setInRange(false);
}

void InputInjector::handleTouch(std::string_view phase, double x, double y) {
  const bool placed = locate(x, y);
  // Endings are handled even if the display has no bounds. The event then uses the last known
  // location, and the button does not stay down.
  if (phase == "ended") {
    liftFinger(1);
  } else if (phase == "cancelled") {
    liftFinger(0);
  } else if (phase == "began" && placed) {
    isDown_ = true;
    post(Kind::down, 1);
  } else if (phase == "moved" && placed) {
    post(isDown_ ? Kind::dragged : Kind::moved, 1);
  }
}

void InputInjector::handleScroll(double dx, double dy) {
  const double pointsWide = displays_.bounds(displayID_).size.width;
  const auto mode = displays_.currentMode(displayID_);
  // A display 3840 pixels and 1920 points wide has scale 2, so 15 pixels become 7.5 and round to 8
  // points.
  const double scale = pointsWide > 0 && mode ? static_cast<double>(mode->pixelsWide) / pointsWide
                                              : kScaleOfAnUnknownDisplay;
  const auto inPoints = [scale](double pixels) {
    return static_cast<std::int32_t>(clampToField(std::round(pixels / scale)));
  };
  events_.post(ScrollEvent{.vertical = inPoints(dy), .horizontal = inPoints(dx)});
}

void InputInjector::handleProximity(bool entering, double x, double y) {
  if (locate(x, y) || !entering) setInRange(entering);
}

void InputInjector::handlePencil(std::string_view phase, double x, double y, double pressure,
                                 double azimuth, double altitude, double /*rotation*/) {
  const TabletPoint pressed = tabletPoint(pressure, azimuth, altitude);
  const TabletPoint lifted = tabletPoint(0, azimuth, altitude);
  const bool placed = locate(x, y);
  // The lift comes before the check of placement, so the pen is released even when the display has
  // no bounds. Hover also ends a press that had no "up".
  if (phase == "up" || phase == "hover") liftPen(lifted);
  if (!placed) return;

  if (phase == "down") {
    pressPen(pressed);
  } else if (phase == "move" && penClickSession_) {
    post(Kind::dragged, 0, pressed);
  } else if (phase == "move" || phase == "hover") {
    post(Kind::moved, 0, lifted);
  }
}

bool InputInjector::ensureAccessibilityPermission(Permissions& permissions) {
  if (permissions.canPostInput()) return true;
  permissions.requestInput();
  Log::info("Accessibility permission missing — prompt requested");
  return false;
}

bool InputInjector::locate(double x, double y) {
  const Rect bounds = displays_.bounds(displayID_);
  if (bounds.isEmpty()) return false;
  // x and y are fractions of the display: 0.5 on one that starts at 1920 and is 1920 wide gives
  // 2880.
  location_ = {clampToField(bounds.minX() + x * bounds.size.width),
               clampToField(bounds.minY() + y * bounds.size.height)};
  return true;
}

void InputInjector::post(Kind kind, int clickState, std::optional<TabletPoint> pen) {
  events_.post(MouseEvent{kind, location_, clickState, pen});
}

void InputInjector::liftFinger(int clickState) {
  if (!isDown_) return;
  isDown_ = false;
  post(Kind::up, clickState);
}

void InputInjector::setInRange(bool inRange) {
  if (inRange == inRange_) return;
  inRange_ = inRange;
  events_.post(ProximityEvent{kTablet, inRange, location_});
}

void InputInjector::pressPen(const TabletPoint& pen) {
  // Puts the proximity event ahead of the press; a pen already in range posts none.
  setInRange(true);
  const bool continuesSeries =
      penLastClick_ && clock_.now() - penLastClick_->upTime <= events_.doubleClickInterval() &&
      isWithinClickDistance(penLastClick_->downLocation);
  // A press soon after the last click and close to it raises that click's state, so 1 becomes 2
  // for a double click. Otherwise counting starts at 1.
  penClickSession_ = {location_, continuesSeries ? penLastClick_->clickState + 1 : 1};
  post(Kind::down, penClickSession_->clickState, pen);
}

void InputInjector::liftPen(const TabletPoint& pen) {
  if (penClickSession_) post(Kind::up, finishPenClickSession(), pen);
}

int InputInjector::finishPenClickSession() {
  const PenClickSession session = *penClickSession_;
  penClickSession_.reset();
  penLastClick_.reset();
  // A pen lifted too far from where it went down leaves no last click, so the next press starts a
  // new series.
  if (isWithinClickDistance(session.downLocation)) {
    penLastClick_ = {clock_.now(), session.downLocation, session.clickState};
  }
  return session.clickState;
}

bool InputInjector::isWithinClickDistance(Point other) {
  return std::hypot(location_.x - other.x, location_.y - other.y) <=
         events_.doubleClickDistance().value_or(kDefaultClickDistancePoints);
}

}  // namespace tessary
