#pragma once

#include <cstdint>
#include <optional>

#include "platform/Clock.h"
#include "platform/Geometry.h"

namespace tessary {

/// How the pen presents itself to the system.
struct TabletIdentity {
  std::int64_t vendorID = 0;
  std::int64_t productID = 0;
  std::int64_t deviceID = 0;
  std::int64_t pointerID = 0;
  std::int64_t vendorPointerType = 0;
  std::int64_t capabilityMask = 0;
};

struct TabletPoint {
  TabletIdentity tablet;
  /// 0 to 65535.
  std::int64_t pressure = 0;
  /// -1 to 1, where 1 is a pen lying flat.
  double tiltX = 0;
  double tiltY = 0;
};

/// A move of the pointer, or something done with the left button.
struct MouseEvent {
  enum class Kind { moved, down, dragged, up };

  Kind kind = Kind::moved;
  Point location;
  /// Which click of a series this is; 0 for a press that was called off.
  int clickState = 0;
  /// Present when a pen made the event.
  std::optional<TabletPoint> pen;
};

/// In points. Positive values move the content down and to the right, as a finger would.
struct ScrollEvent {
  std::int32_t vertical = 0;
  std::int32_t horizontal = 0;
};

struct ProximityEvent {
  TabletIdentity tablet;
  bool entering = false;
  Point location;
};

/// Posts input to the desktop. Any thread. Locations are finite but may lie outside the desktop.
class InputEvents : public Interface {
 public:
  virtual void post(const MouseEvent& event) = 0;
  virtual void post(const ScrollEvent& event) = 0;
  virtual void post(const ProximityEvent& event) = 0;

  virtual Duration doubleClickInterval() = 0;
  /// In points; none when the system has no such setting.
  virtual std::optional<double> doubleClickDistance() = 0;
};

}  // namespace tessary
