#pragma once

#include "linux/x11/XConnection.h"
#include "platform/InputEvents.h"

namespace tessary {

/// The X server's own test mouse; does nothing where XTest is missing. One thread at a time.
class XTestMouse {
 public:
  explicit XTestMouse(const XConnection& x);
  XTestMouse(const XTestMouse&) = delete;
  XTestMouse& operator=(const XTestMouse&) = delete;
  /// The server would keep the button down for the whole desktop.
  ~XTestMouse() {
    release();
    x_.sync();
  }

  /// `pixel` lies on the X screen.
  void post(MouseEvent::Kind kind, Point pixel);
  void post(const ScrollEvent& event);
  bool isPressed() const { return pressed_.has_value(); }

 private:
  /// One direction of scrolling, in which points add up to clicks.
  struct Wheel {
    std::uint8_t positiveButton;
    std::uint8_t negativeButton;
    std::int64_t remainderPoints = 0;
  };

  void release();
  void turn(Wheel& wheel, std::int32_t points);
  std::uint8_t physicalButton(std::uint8_t logical) const;
  void fake(std::uint8_t type, std::uint8_t detail, Point pixel = {}) const;

  const XConnection& x_;
  const bool isAvailable_;
  std::optional<std::uint8_t> pressed_;
  Wheel vertical_{.positiveButton = 4, .negativeButton = 5};
  Wheel horizontal_{.positiveButton = 6, .negativeButton = 7};
};

}  // namespace tessary
