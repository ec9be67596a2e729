#include "linux/x11/Placement.h"

#include <cstdlib>
#include <span>

namespace tessary::Placement {

namespace {

/// A gap up to this is the user's choice; a wider one was left by a display that is not here now.
constexpr int kWidestKeptGapPixels = 256;

enum class Side { left, right, above, below };

bool isHorizontal(Side side) { return side == Side::left || side == Side::right; }

Side sideOf(const PixelRect& rect, const PixelRect& main) {
  const double dx = 1.0 * (rect.x + rect.right() - main.x - main.right());
  const double dy = 1.0 * (rect.y + rect.bottom() - main.y - main.bottom());
  if (std::abs(dx) / (rect.width + main.width) >= std::abs(dy) / (rect.height + main.height)) {
    return dx < 0 && rect.x < main.x ? Side::left : Side::right;
  }
  return dy < 0 ? Side::above : Side::below;
}

/// `rect` slid along one axis until it lies against that side of `anchor`.
PixelRect against(PixelRect rect, Side side, const PixelRect& anchor) {
  if (side == Side::left) rect.x = anchor.x - rect.width;
  if (side == Side::right) rect.x = anchor.right();
  if (side == Side::above) rect.y = anchor.y - rect.height;
  if (side == Side::below) rect.y = anchor.bottom();
  return rect;
}

/// The length of the edge that the two would share if one lay on that side of the other.
int sharedEdge(const PixelRect& one, Side side, const PixelRect& other) {
  const PixelRect common = one.intersection(other);
  return isHorizontal(side) ? common.height : common.width;
}

bool isAttached(const PixelRect& rect, Side side, const PixelRect& anchor) {
  return against(rect, side, anchor) == rect && sharedEdge(rect, side, anchor) > 0;
}

bool isNear(const PixelRect& one, const PixelRect& other) {
  const PixelRect common = one.intersection(other);
  return std::min(common.width, common.height) >= -kWidestKeptGapPixels;
}

bool isNear(const PixelRect& rect, std::span<const Neighbour> others) {
  return std::ranges::any_of(others,
                             [&](const Neighbour& other) { return isNear(rect, other.rect); });
}

/// Shares a stretch of edge with one of `others`, and overlaps none.
bool touches(const PixelRect& rect, std::span<const PixelRect> others) {
  bool touching = false;
  for (const PixelRect& other : others) {
    const PixelRect common = rect.intersection(other);
    if (common.width > 0 && common.height > 0) return false;
    touching |=
        (common.width == 0 && common.height > 0) || (common.height == 0 && common.width > 0);
  }
  return touching;
}

bool overlapsAny(const PixelRect& rect, std::span<const PixelRect> others) {
  return std::ranges::any_of(others, [&](const PixelRect& other) { return rect.overlaps(other); });
}

std::vector<Neighbour> asNeighbours(std::span<const PixelRect> rects) {
  std::vector<Neighbour> neighbours;
  for (const PixelRect& rect : rects) neighbours.push_back({rect});
  return neighbours;
}

/// Which of `all` lie in one piece with `all[first]`, through gaps no wider than a user may leave.
std::vector<bool> pieceOf(std::size_t first, std::span<const PixelRect> all) {
  std::vector<bool> inPiece(all.size());
  std::vector<std::size_t> reached{first};
  inPiece[first] = true;
  while (!reached.empty()) {
    const std::size_t next = reached.back();
    reached.pop_back();
    for (std::size_t other = 0; other < all.size(); ++other) {
      if (inPiece[other] || !isNear(all[next], all[other])) continue;
      inPiece[other] = true;
      reached.push_back(other);
    }
  }
  return inPiece;
}

/// How far apart two rectangles lie, along the axis on which they are furthest apart.
int distance(const PixelRect& one, const PixelRect& other) {
  const PixelRect common = one.intersection(other);
  return std::max({-common.width, -common.height, 0});
}

struct Shift {
  int dx = 0;
  int dy = 0;
};

/// The shifts along one axis that would lay `rect` against `anchor`, if the two face each other.
void addShiftsOnto(const PixelRect& rect, const PixelRect& anchor, std::vector<Shift>& shifts) {
  const PixelRect common = rect.intersection(anchor);
  if (common.height > 0 && common.width < 0) {
    shifts.push_back(
        {anchor.right() <= rect.x ? anchor.right() - rect.x : anchor.x - rect.right()});
  }
  if (common.width > 0 && common.height < 0) {
    shifts.push_back(
        {0, anchor.bottom() <= rect.y ? anchor.bottom() - rect.y : anchor.y - rect.bottom()});
  }
}

PixelRect slideClear(PixelRect rect, Side side, std::span<const Neighbour> others) {
  for (;;) {
    const auto obstacle = std::ranges::find_if(
        others, [&](const Neighbour& other) { return rect.overlaps(other.rect); });
    if (obstacle == others.end()) return rect;
    rect = against(rect, side, obstacle->rect);
  }
}

/// Keeps the row of movable displays on that side of `before` attached as it becomes `after`.
void follow(const PixelRect& before, const PixelRect& after, Side side,
            std::vector<Neighbour>& others) {
  for (Neighbour& other : others) {
    const PixelRect was = other.rect;
    if (!other.isMovable || !isAttached(was, side, before)) continue;
    const PixelRect becomes = against(was, side, after);
    if (becomes == was) continue;
    follow(was, becomes, side, others);
    other.rect = becomes;
  }
}

}  // namespace

PixelRect rightOfAll(int width, int height, const std::vector<Neighbour>& others) {
  const auto rightmost = std::ranges::max_element(
      others, {}, [](const Neighbour& other) { return other.rect.right(); });
  if (rightmost == others.end()) return {0, 0, width, height};
  return {rightmost->rect.right(), rightmost->rect.y, width, height};
}

PixelRect settle(PixelRect wanted, const PixelRect& main, const std::vector<Neighbour>& others) {
  const Side side = sideOf(wanted, main);
  if (!others.empty() && !isNear(wanted, others)) {
    wanted = against(wanted, side, main);
    if (sharedEdge(wanted, side, main) <= 0) {
      wanted = against({main.x, main.y, wanted.width, wanted.height}, side, main);
    }
  }
  return slideClear(wanted, side, others);
}

bool isJoined(const PixelRect& rect, const PixelRect& main, const std::vector<PixelRect>& all) {
  std::vector<PixelRect> rects = all;
  rects.push_back(main);
  rects.push_back(rect);
  return pieceOf(rects.size() - 2, rects).back();
}

namespace {

/// Sends each of `pending` home where that is free and touches what is placed, until no more can
/// go. Those that went home leave `pending` for `placed`.
void sendHome(std::vector<Ours>& ours, std::vector<std::size_t>& pending,
              std::vector<PixelRect>& placed) {
  for (auto next = pending.begin(); next != pending.end();) {
    Ours& one = ours[*next];
    if (!touches(one.home, placed)) {
      ++next;
      continue;
    }
    one.rect = one.home;
    placed.push_back(one.rect);
    pending.erase(next);
    // A display that has gone home may be what another's home has to touch.
    next = pending.begin();
  }
}

/// The desktop as it stands: the fixed monitors, then ours, and which of them the main one's piece
/// holds.
struct Desktop {
  std::vector<PixelRect> all;
  std::vector<bool> joined;
};

/// None when `main` is not among the monitors.
std::optional<Desktop> desktopOf(const std::vector<Ours>& ours, const std::vector<PixelRect>& fixed,
                                 const PixelRect& main) {
  Desktop desktop{.all = fixed};
  for (const Ours& one : ours) desktop.all.push_back(one.rect);
  const auto found = std::ranges::find(desktop.all, main);
  if (found == desktop.all.end()) return std::nullopt;
  desktop.joined = pieceOf(found - desktop.all.begin(), desktop.all);
  return desktop;
}

/// Moves the piece of the desktop that holds `ours[cutOff]` the shortest way until it touches the
/// piece of `main`, or, failing that, settles each of ours in it beside the main monitor. The
/// first `fixedCount` of the desktop's monitors are not ours.
void rejoin(std::vector<Ours>& ours, std::size_t cutOff, std::size_t fixedCount,
            const Desktop& desktop, const PixelRect& main) {
  const std::vector<PixelRect>& all = desktop.all;
  const std::vector<bool> piece = pieceOf(fixedCount + cutOff, all);
  // The user's monitors never move, nor what is joined to them.
  for (std::size_t index = 0; index < fixedCount; ++index) {
    if (piece[index]) return;
  }

  std::vector<Shift> shifts;
  std::vector<PixelRect> outside;
  for (std::size_t one = 0; one < all.size(); ++one) {
    if (!piece[one]) {
      outside.push_back(all[one]);
      continue;
    }
    for (std::size_t other = 0; other < all.size(); ++other) {
      if (desktop.joined[other]) addShiftsOnto(all[one], all[other], shifts);
    }
  }
  std::ranges::sort(shifts, {}, [](const Shift& shift) { return std::abs(shift.dx + shift.dy); });
  const auto isInPiece = [&](std::size_t index) { return piece[fixedCount + index]; };
  for (const Shift& shift : shifts) {
    bool isFree = true;
    for (std::size_t index = 0; index < ours.size(); ++index) {
      if (isInPiece(index)) {
        isFree = isFree && !overlapsAny(ours[index].rect.movedBy(shift.dx, shift.dy), outside);
      }
    }
    if (!isFree) continue;
    for (std::size_t index = 0; index < ours.size(); ++index) {
      if (isInPiece(index)) ours[index].rect = ours[index].rect.movedBy(shift.dx, shift.dy);
    }
    return;
  }
  for (std::size_t index = 0; index < ours.size(); ++index) {
    if (!isInPiece(index)) continue;
    std::vector<PixelRect> others = outside;
    for (std::size_t other = 0; other < ours.size(); ++other) {
      if (other != index && isInPiece(other)) others.push_back(ours[other].rect);
    }
    ours[index].rect = settle(ours[index].rect, main, asNeighbours(others));
  }
}

/// The one of `ours` that the change cut off from the desktop and lies nearest to it, if any.
std::optional<std::size_t> nearestCutOff(const std::vector<Ours>& ours, std::size_t fixedCount,
                                         const Desktop& desktop,
                                         const std::vector<std::size_t>& givenUp) {
  std::optional<std::size_t> nearest;
  int nearestDistance = 0;
  for (std::size_t index = 0; index < ours.size(); ++index) {
    if (!ours[index].wasJoined || desktop.joined[fixedCount + index] ||
        std::ranges::count(givenUp, index) > 0) {
      continue;
    }
    for (std::size_t other = 0; other < desktop.all.size(); ++other) {
      if (!desktop.joined[other]) continue;
      const int apart = distance(ours[index].rect, desktop.all[other]);
      if (!nearest || apart < nearestDistance) {
        nearest = index;
        nearestDistance = apart;
      }
    }
  }
  return nearest;
}

}  // namespace

void arrange(std::vector<Ours>& ours, const std::vector<PixelRect>& fixed, const PixelRect& main,
             std::optional<std::size_t> moving) {
  std::vector<PixelRect> placed = fixed;
  std::vector<std::size_t> pending;
  if (moving) pending.push_back(*moving);
  for (std::size_t index = 0; index < ours.size(); ++index) {
    if (index == moving) continue;
    if (ours[index].rect == ours[index].home) {
      placed.push_back(ours[index].rect);
    } else {
      pending.push_back(index);
    }
  }

  sendHome(ours, pending, placed);
  for (std::size_t next = 0; next < pending.size(); ++next) {
    Ours& one = ours[pending[next]];
    if (pending[next] == moving) {
      std::vector<PixelRect> around = placed;
      for (std::size_t later = next + 1; later < pending.size(); ++later) {
        around.push_back(ours[pending[later]].rect);
      }
      one.rect = settle(one.home, main, asNeighbours(around));
    } else if (overlapsAny(one.rect, placed)) {
      one.rect = settle(one.rect, main, asNeighbours(placed));
    }
    placed.push_back(one.rect);
  }

  // Each round joins a piece to the desktop, or gives up on one.
  std::vector<std::size_t> givenUp;
  for (std::size_t round = 0; round < 2 * ours.size(); ++round) {
    const auto desktop = desktopOf(ours, fixed, main);
    const auto cutOff =
        desktop ? nearestCutOff(ours, fixed.size(), *desktop, givenUp) : std::nullopt;
    if (!cutOff) break;
    const PixelRect before = ours[*cutOff].rect;
    rejoin(ours, *cutOff, fixed.size(), *desktop, main);
    if (ours[*cutOff].rect == before) givenUp.push_back(*cutOff);
  }
}

PixelRect resize(const PixelRect& old, int width, int height, const PixelRect& main,
                 std::vector<Neighbour>& others) {
  const Side outwardX = old.right() <= main.x ? Side::left : Side::right;
  const Side outwardY = old.bottom() <= main.y ? Side::above : Side::below;
  PixelRect rect{outwardX == Side::left ? old.right() - width : old.x,
                 outwardY == Side::above ? old.bottom() - height : old.y, width, height};

  std::vector<Neighbour> placed = others;
  std::erase_if(placed, [](const Neighbour& other) { return other.isMovable; });
  rect = slideClear(rect, sideOf(old, main), placed);
  placed.push_back({rect});

  follow(old, rect, outwardX, others);
  follow(old, rect, outwardY, others);
  for (Neighbour& other : others) {
    if (!other.isMovable) continue;
    other.rect = slideClear(other.rect, sideOf(other.rect, main), placed);
    placed.push_back(other);
  }
  return rect;
}

}  // namespace tessary::Placement
