#pragma once

#include <memory>
#include <optional>

#include "platform/Bytes.h"
#include "platform/Geometry.h"
#include "platform/Interface.h"

namespace tessary {

struct PointerImage {
  /// Both in points.
  Size size;
  Point hotSpot;
  Bytes png;
};

/// The mouse pointer. Any thread. Both calls are cheap enough to poll.
class Pointer : public Interface {
 public:
  virtual std::optional<Point> location() = 0;
  /// Null when there is none.
  virtual std::shared_ptr<const PointerImage> image() = 0;
};

}  // namespace tessary
