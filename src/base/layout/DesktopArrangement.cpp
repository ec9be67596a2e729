#include "base/layout/DesktopArrangement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace tessary {

namespace {

using Extent = DesktopArrangement::Extent;

enum class Side { left, right, above, below };

bool isHorizontal(Side side) { return side == Side::left || side == Side::right; }

/// Far beyond any screen, and far from overflowing when added up.
constexpr double kFarthestPixels = 1 << 20;
/// What hanging a display on one whose place it overlaps costs: any other parent is better.
constexpr long long kOverlapCost = 1LL << 40;

int wholePixels(double pixels) {
  return static_cast<int>(std::lround(std::clamp(pixels, -kFarthestPixels, kFarthestPixels)));
}

/// How a saved place lies beside another.
struct Relation {
  Side side = Side::right;
  /// Between the two, along the side's axis.
  int gap = 0;
  /// The length of edge that the two share, or would share at no gap; 0 or less for none.
  int facing = 0;
  /// Nearer is better; a facing pair is nearer than a pair that lies apart on both axes.
  long long cost = 0;
};

Relation relationOf(const PixelRect& rect, const PixelRect& anchor) {
  const PixelRect common = rect.intersection(anchor);
  const Side horizontal = rect.x >= anchor.right() ? Side::right : Side::left;
  const Side vertical = rect.y >= anchor.bottom() ? Side::below : Side::above;
  if (common.height > 0 && common.width <= 0) {
    return {horizontal, -common.width, common.height, -common.width};
  }
  if (common.width > 0 && common.height <= 0) {
    return {vertical, -common.height, common.width, -common.height};
  }
  if (common.width <= 0 && common.height <= 0) {
    const long long cost = 0LL - common.width - common.height;
    if (-common.width >= -common.height) return {horizontal, -common.width, common.height, cost};
    return {vertical, -common.height, common.width, cost};
  }
  // Places that overlap say nothing of a side: such a display goes where a new one would.
  return {Side::right, 0, common.height, kOverlapCost};
}

/// `rect` moved along the side's axis until it lies on that side of `anchor`, `gap` away.
PixelRect against(PixelRect rect, Side side, const PixelRect& anchor, int gap = 0) {
  if (side == Side::left) rect.x = anchor.x - rect.width - gap;
  if (side == Side::right) rect.x = anchor.right() + gap;
  if (side == Side::above) rect.y = anchor.y - rect.height - gap;
  if (side == Side::below) rect.y = anchor.bottom() + gap;
  return rect;
}

PixelRect slideClear(PixelRect rect, Side side, const std::vector<PixelRect>& placed) {
  for (;;) {
    const auto obstacle =
        std::ranges::find_if(placed, [&](const PixelRect& other) { return rect.overlaps(other); });
    if (obstacle == placed.end()) return rect;
    rect = against(rect, side, *obstacle);
  }
}

/// One place of the tree: a monitor of the user's, or a device's saved place.
struct Node {
  PixelRect saved;
  /// For ours: present, at this size.
  std::optional<Extent> present;
  bool isFixed = false;
  DisplayId display = 0;
  std::optional<std::size_t> parent;
  Relation relation;
};

/// Hangs every place that is not fixed on the nearest one that already hangs, nearest first. The
/// order in which they were hung, fixed ones first.
std::vector<std::size_t> growTree(std::vector<Node>& nodes) {
  std::vector<std::size_t> order;
  std::vector<bool> hung(nodes.size());
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    if (!nodes[index].isFixed) continue;
    order.push_back(index);
    hung[index] = true;
  }
  while (order.size() < nodes.size()) {
    using Rank = std::tuple<long long, int, bool, std::size_t, std::size_t>;
    std::optional<Rank> best;
    Relation bestRelation;
    for (std::size_t node = 0; node < nodes.size(); ++node) {
      if (hung[node]) continue;
      for (std::size_t position = 0; position < order.size(); ++position) {
        const Relation relation = relationOf(nodes[node].saved, nodes[order[position]].saved);
        // Nearest first; then the longer edge; beside before above or below; then older.
        const Rank rank{relation.cost, -relation.facing, !isHorizontal(relation.side), position,
                        node};
        if (best && rank >= *best) continue;
        best = rank;
        bestRelation = relation;
      }
    }
    const std::size_t node = std::get<4>(*best);
    nodes[node].parent = order[std::get<3>(*best)];
    nodes[node].relation = bestRelation;
    order.push_back(node);
    hung[node] = true;
  }
  return order;
}

/// Where `node` goes beside `anchor`, which stands at `anchorNow`: on its side, `gap` away, and
/// along that side where its saved place was, following the anchor.
PixelRect besideAnchor(const Node& node, const Node& anchor, const PixelRect& anchorNow, int gap) {
  PixelRect rect{node.saved.x + anchorNow.x - anchor.saved.x,
                 node.saved.y + anchorNow.y - anchor.saved.y, node.present->width,
                 node.present->height};
  const Side side = node.relation.side;
  rect = against(rect, side, anchorNow, gap);
  // A display that shared an edge with its parent keeps as much of one with whatever it now hangs
  // on, as far as the sizes allow.
  const int shared =
      node.relation.cost >= kOverlapCost ? std::numeric_limits<int>::max() : node.relation.facing;
  if (shared <= 0) return rect;
  if (isHorizontal(side)) {
    const int keep = std::min({shared, rect.height, anchorNow.height});
    rect.y = std::clamp(rect.y, anchorNow.y - rect.height + keep, anchorNow.bottom() - keep);
  } else {
    const int keep = std::min({shared, rect.width, anchorNow.width});
    rect.x = std::clamp(rect.x, anchorNow.x - rect.width + keep, anchorNow.right() - keep);
  }
  return rect;
}

PixelRect inPixels(const Rect& points, const DesktopArrangement::Screen& screen) {
  return {screen.main.x + wholePixels(points.origin.x * screen.scale),
          screen.main.y + wholePixels(points.origin.y * screen.scale),
          wholePixels(points.size.width * screen.scale),
          wholePixels(points.size.height * screen.scale)};
}

}  // namespace

void DesktopArrangement::rememberPlaces(std::map<std::string, Rect> places) {
  places_ = std::move(places);
}

void DesktopArrangement::add(DisplayId display, std::string key) {
  members_[display] = {std::move(key), ++arrivals_};
}

void DesktopArrangement::remove(DisplayId display) {
  members_.erase(display);
  choices_.erase(display);
}

void DesktopArrangement::choose(DisplayId display, const PixelRect& rect, const Screen& screen) {
  choices_[display] = {rect.movedBy(-screen.main.x, -screen.main.y), screen.scale};
}

std::optional<PixelRect> DesktopArrangement::chosenPlace(DisplayId display,
                                                         const Screen& screen) const {
  const auto choice = choices_.find(display);
  // At another scale the pixels of the choice mean other points: the saved place speaks then.
  if (choice == choices_.end() || choice->second.scale != screen.scale) return std::nullopt;
  return choice->second.offset.movedBy(screen.main.x, screen.main.y);
}

bool DesktopArrangement::hasSavedPlace(DisplayId display) const {
  const auto member = members_.find(display);
  return member != members_.end() && places_.contains(member->second.key);
}

bool DesktopArrangement::isPlacedByUser(DisplayId display, const PixelRect& rect,
                                        const Screen& screen) const {
  const auto chosen = chosenPlace(display, screen);
  if (!chosen) return !hasSavedPlace(display);
  return chosen->x == rect.x && chosen->y == rect.y;
}

std::map<DisplayId, PixelRect> DesktopArrangement::arrange(
    const Screen& screen, const std::map<DisplayId, Extent>& present) const {
  std::vector<Node> nodes{{.saved = screen.main, .isFixed = true}};
  for (const PixelRect& other : screen.others) nodes.push_back({.saved = other, .isFixed = true});
  // The first display of a key owns its place; a second one of the same device has none.
  const auto memberOf = [&](DisplayId display) {
    const auto member = members_.find(display);
    return member == members_.end() ? Member{} : member->second;
  };
  std::map<std::string, DisplayId> presentByKey;
  for (const auto& [display, extent] : present)
    presentByKey.emplace(memberOf(display).key, display);
  std::vector<DisplayId> placeless;
  for (const auto& [display, extent] : present) {
    const std::string key = memberOf(display).key;
    const bool ownsPlace = places_.contains(key) && presentByKey.at(key) == display;
    if (const auto chosen = chosenPlace(display, screen)) {
      nodes.push_back({.saved = *chosen, .present = extent, .display = display});
    } else if (!ownsPlace) {
      placeless.push_back(display);
    }
  }
  std::ranges::sort(placeless, {}, [&](DisplayId display) { return memberOf(display).arrival; });
  for (const auto& [key, place] : places_) {
    const auto owner = presentByKey.find(key);
    if (owner == presentByKey.end()) {
      nodes.push_back({.saved = inPixels(place, screen)});
    } else if (!chosenPlace(owner->second, screen)) {
      nodes.push_back({.saved = inPixels(place, screen),
                       .present = present.at(owner->second),
                       .display = owner->second});
    }
  }

  std::vector<PixelRect> placed{screen.main};
  placed.insert(placed.end(), screen.others.begin(), screen.others.end());
  std::vector<std::optional<PixelRect>> standing(nodes.size());
  std::map<DisplayId, PixelRect> arranged;
  for (const std::size_t index : growTree(nodes)) {
    const Node& node = nodes[index];
    if (node.isFixed) standing[index] = node.saved;
    if (!node.present) continue;
    // Beyond an ancestor that is missing, the gaps that lie on the same side still count.
    std::size_t anchor = *node.parent;
    int gap = node.relation.gap;
    while (!standing[anchor]) {
      if (nodes[anchor].relation.side == node.relation.side) gap += nodes[anchor].relation.gap;
      anchor = *nodes[anchor].parent;
    }
    const PixelRect rect = slideClear(besideAnchor(node, nodes[anchor], *standing[anchor], gap),
                                      node.relation.side, placed);
    standing[index] = rect;
    placed.push_back(rect);
    arranged[node.display] = rect;
  }

  for (const DisplayId display : placeless) {
    const auto rightmost = std::ranges::max_element(placed, {}, &PixelRect::right);
    const Extent extent = present.at(display);
    const PixelRect rect = slideClear(
        {rightmost->right(), rightmost->y, extent.width, extent.height}, Side::right, placed);
    placed.push_back(rect);
    arranged[display] = rect;
  }
  return arranged;
}

}  // namespace tessary
