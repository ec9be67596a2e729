#pragma once

#include <optional>

#include "platform/Clock.h"
#include "platform/Geometry.h"

namespace tessary {

/// Tells the system's shuffling of a new display from the user's wish: for a short window a
/// display is put back where it belongs, and after that every move is reported.
class OriginRestore {
 public:
  static constexpr Duration window = 6s;

  struct Action {
    enum class Kind { none, apply, report };

    Kind kind = Kind::none;
    Point origin;

    bool operator==(const Action&) const = default;
  };

  explicit OriginRestore(std::optional<Point> target) : target_(target) {}

  Action tick(Point origin, Instant now);
  /// Holds the display at `origin` for a new window, which starts at the next tick.
  void rearm(Point origin);
  /// Accepts where the system really put the display, so as not to fight it: the display is not
  /// moved again while it stays there or reaches its target, which the system may give it later.
  void settled(Point origin);

 private:
  std::optional<Point> target_;
  std::optional<Instant> deadline_;
  std::optional<Point> lastObserved_;
};

}  // namespace tessary
