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

bool isNear(const PixelRect& rect, std::span<const Neighbour> others) {
  return std::ranges::any_of(others, [&](const Neighbour& other) {
    const PixelRect common = rect.intersection(other.rect);
    return std::min(common.width, common.height) >= -kWidestKeptGapPixels;
  });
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
