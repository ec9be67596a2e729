#pragma once

#include <optional>
#include <vector>

#include "linux/x11/PixelRect.h"

/// Where software displays go. X lets monitors overlap or float anywhere; these rules keep the
/// desktop in one piece. Coordinates may be negative, and `others` is every other monitor.
namespace tessary::Placement {

struct Neighbour {
  PixelRect rect;
  /// One of our own displays, which may have to make way.
  bool isMovable = false;
};

/// Beside the rightmost monitor.
PixelRect rightOfAll(int width, int height, const std::vector<Neighbour>& others);

/// `wanted` if it is free and near the rest of the desktop, else the first free place on the same
/// side of the main monitor.
PixelRect settle(PixelRect wanted, const PixelRect& main, const std::vector<Neighbour>& others);

/// One of our displays as the desktop is arranged anew after a change of ours.
struct Ours {
  /// Where the change has it now; where it goes, afterwards.
  PixelRect rect;
  /// Where it was put, by the user or by whoever asked for it last, at its present size. A
  /// display that the desktop keeps elsewhere goes back there as soon as the others allow.
  PixelRect home;
  /// Whether it was part of the desktop before the change, rather than set apart by the user.
  bool wasJoined = true;
};

/// The desktop after a change of ours. `fixed` stays where it is: the user's monitors, and the
/// display that the change was about unless it is `moving`, the one of `ours` that has been sent
/// home. Each of `ours` goes home where that is free and touches the desktop; the moving one
/// otherwise settles as near as it may, and the others stay where they are unless they are in the
/// way. Those that the change cut off from the desktop then move the shortest way until they touch
/// it again, in order, nearest first, together with whatever they touch.
void arrange(std::vector<Ours>& ours, const std::vector<PixelRect>& fixed, const PixelRect& main,
             std::optional<std::size_t> moving = std::nullopt);

/// Whether `rect` is part of the desktop that `main` belongs to: joined to it through monitors
/// that lie no further apart than a gap that a user may leave.
bool isJoined(const PixelRect& rect, const PixelRect& main, const std::vector<PixelRect>& all);

/// The display at `old` with a new size. The edges that face the main monitor stay, and movable
/// neighbours attached to the other edges follow them.
PixelRect resize(const PixelRect& old, int width, int height, const PixelRect& main,
                 std::vector<Neighbour>& others);

}  // namespace tessary::Placement
