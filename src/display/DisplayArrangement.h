#pragma once

#include <span>

#include "platform/Displays.h"

namespace tessary {

class UserDefaults;

/// Remembers where the user put each device's display, and finds the matching place when the
/// display comes back at another size. Any thread.
class DisplayArrangement {
 public:
  /// Where a display lies relative to another. The numbers are stored.
  enum class Side { left = 0, right = 1, above = 2, below = 3 };

  struct Placement {
    Rect rect;
    /// Relative to the main display.
    std::optional<Side> side;
  };

  DisplayArrangement(UserDefaults& defaults, Displays& displays)
      : defaults_(defaults), displays_(displays) {}

  std::optional<Placement> load(const std::string& device) const;
  /// Also tells the desktop, as share() does.
  void save(Point origin, Size size, const std::string& device) const;
  /// Tells the desktop every saved place, by device, by which it arranges the displays.
  void share() const;
  /// Where this device's display of `size` belongs; none when nothing is saved. `resizing` is the
  /// display itself when it already exists.
  std::optional<Point> origin(Size size, const std::string& device,
                              std::optional<DisplayId> resizing) const;

  static Point origin(Size size, const Placement& saved, const Rect& main,
                      std::span<const Rect> others, const std::optional<Rect>& current);
  /// Stays on the same edge of `reference`, sharing as much of it as before where the size allows.
  static Point origin(Size size, const Rect& old, Side side, const Rect& reference);
  /// Keeps the longest contact that `old` has with any of `others`, or else its centre.
  static Point remappedOrigin(const Rect& old, Size size, std::span<const Rect> others);
  /// Overlaps none of `others` and touches one of them, if there are any.
  static bool fits(const Rect& rect, std::span<const Rect> others);
  static std::optional<Side> side(const Rect& rect, const Rect& reference,
                                  std::optional<Side> preferring);
  static std::optional<Side> inferredMainDisplaySide(const Rect& rect, const Rect& main) {
    return side(rect, main, std::nullopt);
  }

 private:
  UserDefaults& defaults_;
  Displays& displays_;
};

}  // namespace tessary
