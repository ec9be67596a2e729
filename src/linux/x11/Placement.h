#pragma once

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

/// The display at `old` with a new size. The edges that face the main monitor stay, and movable
/// neighbours attached to the other edges follow them.
PixelRect resize(const PixelRect& old, int width, int height, const PixelRect& main,
                 std::vector<Neighbour>& others);

}  // namespace tessary::Placement
