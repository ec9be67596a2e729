#include "base/layout/DesktopArrangement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <numeric>
#include <tuple>

namespace tessary {

namespace {

using Extent = DesktopArrangement::Extent;

enum class Side { left, right, above, below };

bool isHorizontal(Side side) { return side == Side::left || side == Side::right; }

/// What hanging a display on one whose place it overlaps costs: any other parent is better.
constexpr long long kOverlapCost = 1LL << 40;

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

/// Places saved in whole points meet each other, the pixels of a monitor's edge, or a place kept
/// to the pixel only to within their rounding: a pixel where a point is no whole number of pixels,
/// and at a scale of 2 two, for a place given at an odd pixel is half a point, which rounds away
/// from the main monitor's corner on either side of it. That much apart or overlapping, two places
/// touch; a gap the user made is wider.
int slackOf(double scale) { return scale == 1 ? 0 : static_cast<int>(std::floor(scale)); }

Relation relationOf(const PixelRect& rect, const PixelRect& anchor, int slack) {
  PixelRect common = rect.intersection(anchor);
  if (std::abs(common.width) <= slack && common.height > 0) common.width = 0;
  if (std::abs(common.height) <= slack && common.width > 0) common.height = 0;
  const Side horizontal =
      rect.x + rect.right() >= anchor.x + anchor.right() ? Side::right : Side::left;
  const Side vertical =
      rect.y + rect.bottom() >= anchor.y + anchor.bottom() ? Side::below : Side::above;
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

/// How `rect`, over part of which a monitor at `monitor` lies, stands off it: on the side where the
/// least of it lies over the monitor, as far from it as it must move to clear it.
Relation relationOffMonitor(const PixelRect& rect, const PixelRect& monitor) {
  const PixelRect common = rect.intersection(monitor);
  const std::array<std::pair<int, Side>, 4> moves{{{rect.right() - monitor.x, Side::left},
                                                   {monitor.right() - rect.x, Side::right},
                                                   {rect.bottom() - monitor.y, Side::above},
                                                   {monitor.bottom() - rect.y, Side::below}}};
  const auto [distance, side] =
      *std::ranges::min_element(moves, {}, [](const auto& move) { return move.first; });
  return {side, 0, isHorizontal(side) ? common.height : common.width, distance};
}

/// `rect` moved along the side's axis until it lies on that side of `anchor`, `gap` away.
PixelRect against(PixelRect rect, Side side, const PixelRect& anchor, int gap = 0) {
  if (side == Side::left) rect.x = anchor.x - rect.width - gap;
  if (side == Side::right) rect.x = anchor.right() + gap;
  if (side == Side::above) rect.y = anchor.y - rect.height - gap;
  if (side == Side::below) rect.y = anchor.bottom() + gap;
  return rect;
}

/// `rect` moved out on its side past whatever it overlaps. One set apart, `gap` away from what it
/// hangs on, keeps as far from whatever it would overlap or touch, and so stays apart.
PixelRect slideClear(PixelRect rect, Side side, const std::vector<PixelRect>& placed, int gap = 0) {
  const auto isInTheWay = [&](const PixelRect& other) {
    const PixelRect common = rect.intersection(other);
    return gap > 0 ? common.width >= 0 && common.height >= 0 && common.width + common.height > 0
                   : rect.overlaps(other);
  };
  for (;;) {
    const auto obstacle = std::ranges::find_if(placed, isInTheWay);
    if (obstacle == placed.end()) return rect;
    rect = against(rect, side, *obstacle, gap);
  }
}

/// One place of the tree: a monitor of the user's, or a device's saved place.
struct Node {
  PixelRect saved;
  /// For ours: present, at this size.
  std::optional<Extent> present;
  bool isFixed = false;
  /// A place given by hand that gave way.
  bool gaveWay = false;
  DisplayId display = 0;
  std::optional<std::size_t> parent;
  Relation relation;
};

/// Whether rects that share an edge, to within `slack`, or else overlap where `overlapsJoin`, join
/// each of `rects`, and then `extra` if any, to one of the first `sources`, the user's monitors.
std::vector<bool> joinedTo(const std::vector<PixelRect>& rects, std::size_t sources, int slack = 0,
                           bool overlapsJoin = false,
                           const std::optional<PixelRect>& extra = std::nullopt) {
  const std::size_t count = rects.size() + (extra ? 1 : 0);
  const auto rectAt = [&](std::size_t index) -> const PixelRect& {
    return index < rects.size() ? rects[index] : *extra;
  };
  std::vector<bool> reached(count);
  std::vector<std::size_t> open;
  open.reserve(count);
  for (std::size_t index = 0; index < sources; ++index) {
    reached[index] = true;
    open.push_back(index);
  }
  while (!open.empty()) {
    const PixelRect& from = rectAt(open.back());
    open.pop_back();
    for (std::size_t to = 0; to < count; ++to) {
      if (reached[to]) continue;
      const PixelRect& other = rectAt(to);
      if (!from.touches(other, slack) && !(overlapsJoin && from.overlaps(other))) continue;
      reached[to] = true;
      open.push_back(to);
    }
  }
  return reached;
}

/// Whether a monitor at `monitor` covers part of `place`: more than `slack`, the rounding of whole
/// points, on both axes. A place that overlaps it by no more than that meets it.
bool covers(const PixelRect& monitor, const PixelRect& place, int slack) {
  const PixelRect common = monitor.intersection(place);
  return common.width > slack && common.height > slack;
}

/// Whether `index`, one of ours with a saved place, cannot stand there: it is at another size, or a
/// monitor covers its place.
bool isAway(const std::vector<Node>& nodes, std::size_t index, int slack) {
  const Node& node = nodes[index];
  if (!node.present || node.isFixed) return false;
  const bool isResized =
      node.present->width != node.saved.width || node.present->height != node.saved.height;
  return isResized || std::ranges::any_of(nodes, [&](const Node& monitor) {
           return monitor.isFixed && !monitor.present && covers(monitor.saved, node.saved, slack);
         });
}

/// Hangs every place that is not fixed on the nearest one that already hangs, nearest first, and of
/// those that it meets on an edge, on one that stands there rather than on a missing display's
/// place, and on one that can stand at its place rather than one of `away`. One of `away` hangs
/// across a gap on no place given by hand where it can hang elsewhere. Where `leansOn` is given, a
/// place given by hand that gave way hangs on no place given by hand that `leansOn` says only its
/// own holds up, where it can hang elsewhere. The order in which they were hung, fixed ones first.
std::vector<std::size_t> growTree(
    std::vector<Node>& nodes, const std::vector<bool>& away, int slack,
    const std::function<bool(std::size_t given, std::size_t node)>& leansOn) {
  std::vector<std::size_t> order;
  std::vector<bool> hung(nodes.size());
  // A place that a monitor covers wholly says nothing of where it belongs, and goes where a new
  // one would.
  const auto isPartlyUnder = [&](const PixelRect& place, const Node& monitor) {
    return monitor.isFixed && !monitor.present &&
           relationOf(place, monitor.saved, slack).cost >= kOverlapCost &&
           place.intersection(monitor.saved) != place;
  };
  std::vector<bool> isUnderAMonitor(nodes.size());
  for (std::size_t node = 0; node < nodes.size(); ++node) {
    isUnderAMonitor[node] = std::ranges::any_of(
        nodes, [&](const Node& monitor) { return isPartlyUnder(nodes[node].saved, monitor); });
  }
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    if (!nodes[index].isFixed) continue;
    order.push_back(index);
    hung[index] = true;
  }
  while (order.size() < nodes.size()) {
    using Rank = std::tuple<bool, long long, bool, bool, bool, int, bool, std::size_t, std::size_t>;
    std::optional<Rank> best;
    Relation bestRelation;
    for (std::size_t node = 0; node < nodes.size(); ++node) {
      if (hung[node]) continue;
      for (std::size_t position = 0; position < order.size(); ++position) {
        const Node& other = nodes[order[position]];
        Relation relation = relationOf(nodes[node].saved, other.saved, slack);
        // A place that a monitor covers in part was joined to the desktop: it hangs on that
        // monitor, on the side where the least of it lies under it, or on another only where it
        // meets that one's place, never set apart across a gap.
        if (isPartlyUnder(nodes[node].saved, other)) {
          relation = relationOffMonitor(nodes[node].saved, other.saved);
        }
        const bool isApartFromIt = relation.gap > 0 || relation.facing <= 0;
        // Nor does one that cannot stand at its place hang across a gap on a place given by hand:
        // the user put that one against where the display stood, not against its place, and a gap
        // between the two places is none that the user kept.
        const bool isGiven = other.isFixed && other.present;
        const bool isAmissApart =
            isApartFromIt && (isUnderAMonitor[node] || (away[node] && isGiven));
        const long long cost = relation.cost + (isAmissApart ? kOverlapCost : 0);
        // Where asked, not on a place given by hand that only its own holds up; then nearest
        // first; then an edge with one that stands there before one with a missing display's
        // place; then one that can stand at its place before one that cannot, which stands where
        // it finds room; then one that stands on its own before a place given by hand, which would
        // carry off what the user left elsewhere; then the longer edge; beside before above or
        // below; then older.
        const bool meetsOneThatStands = relation.facing > 0 && (other.isFixed || other.present);
        const bool leansOnIt =
            leansOn && nodes[node].gaveWay && isGiven && leansOn(order[position], node);
        const Rank rank{leansOnIt,
                        cost,
                        !meetsOneThatStands,
                        away[order[position]],
                        isGiven,
                        -relation.facing,
                        !isHorizontal(relation.side),
                        position,
                        node};
        if (best && rank >= *best) continue;
        best = rank;
        bestRelation = relation;
      }
    }
    const std::size_t node = std::get<8>(*best);
    nodes[node].parent = order[std::get<7>(*best)];
    nodes[node].relation = bestRelation;
    order.push_back(node);
    hung[node] = true;
  }
  return order;
}

/// Whether `rect`'s corner lies at `place`'s, to within `slack`, whatever the size of either.
bool liesAt(const PixelRect& rect, const PixelRect& place, int slack) {
  return std::abs(rect.x - place.x) <= slack && std::abs(rect.y - place.y) <= slack;
}

/// Whether `rect` stands at `place`: at its size, and there to within `slack`.
bool isAt(const PixelRect& rect, const PixelRect& place, int slack) {
  return rect.width == place.width && rect.height == place.height && liesAt(rect, place, slack);
}

/// Whether `rect` overlaps any of `rects`.
bool overlapsAny(const PixelRect& rect, const std::vector<PixelRect>& rects) {
  return std::ranges::any_of(rects, [&](const PixelRect& other) { return other.overlaps(rect); });
}

/// Whether `rect` lies wholly on `side` of `anchor`, to within `slack`.
bool liesOn(Side side, const PixelRect& rect, const PixelRect& anchor, int slack) {
  switch (side) {
    case Side::left:
      return rect.right() <= anchor.x + slack;
    case Side::right:
      return rect.x >= anchor.right() - slack;
    case Side::above:
      return rect.bottom() <= anchor.y + slack;
    case Side::below:
      return rect.y >= anchor.bottom() - slack;
  }
  return false;
}

/// How far `rect` lies on `side` of `anchor`; 0 where it does not lie on that side.
int distanceOn(Side side, const PixelRect& rect, const PixelRect& anchor, int slack) {
  if (!liesOn(side, rect, anchor, slack)) return 0;
  const int distance = side == Side::left    ? anchor.x - rect.right()
                       : side == Side::right ? rect.x - anchor.right()
                       : side == Side::above ? anchor.y - rect.bottom()
                                             : rect.y - anchor.bottom();
  return distance > slack ? distance : 0;
}

/// How `node` hangs on `anchor`, an ancestor that stands in for the ones between them that are
/// missing. It stays on a side of the anchor on which its place lies, with every gap that it and
/// the missing ones kept on that side: the side of the widest such gap, so that a piece that the
/// user set apart stays apart, and else its own side. None where a gap that it or the missing ones
/// kept lies on no such side: it then stays where its place is beside the anchor.
std::optional<Relation> relationToAncestor(const std::vector<Node>& nodes, std::size_t node,
                                           std::size_t anchor, int slack) {
  const Node& own = nodes[node];
  const PixelRect& parent = nodes[*own.parent].saved;
  const PixelRect& beyond = nodes[anchor].saved;
  // Apart from its parent is one with a gap, or that meets it only at a corner.
  const auto isApart = [](const Relation& relation) {
    return relation.gap > 0 || relation.facing <= 0;
  };
  std::array<int, 4> gaps{};
  bool keptAGap = isApart(own.relation);
  for (std::size_t between = *own.parent; between != anchor; between = *nodes[between].parent) {
    gaps[static_cast<std::size_t>(nodes[between].relation.side)] += nodes[between].relation.gap;
    keptAGap = keptAGap || isApart(nodes[between].relation);
  }
  std::optional<Side> best;
  int widest = 0;
  for (const Side side : {own.relation.side, Side::left, Side::right, Side::above, Side::below}) {
    if (!liesOn(side, own.saved, beyond, slack)) continue;
    // No more than its place lies from the anchor's: a gap kept from a missing display that lies
    // on the anchor's far side spans the anchor too.
    const int gap =
        std::min(gaps[static_cast<std::size_t>(side)] +
                     (side == own.relation.side ? own.relation.gap
                                                : distanceOn(side, own.saved, parent, slack)),
                 distanceOn(side, own.saved, beyond, slack));
    if (best && gap <= widest) continue;
    best = side;
    widest = gap;
  }
  // A piece that the user set apart on another axis than the one it closes up along stays apart.
  if (widest == 0 && keptAGap) return std::nullopt;
  const PixelRect common = own.saved.intersection(beyond);
  // A display joined to its parent keeps an edge with the ancestor as long as the one it had; one
  // set apart only keeps its gap, and is not drawn along the ancestor to face it.
  if (best == own.relation.side) {
    const int facing = widest == 0           ? own.relation.facing
                       : isHorizontal(*best) ? common.height
                                             : common.width;
    return Relation{*best, widest, facing, own.relation.cost};
  }
  // Beside a missing display, below it say, a display may lie right of the one that it closes up
  // to. It keeps that side, or it would swap sides with the displays in between.
  // One that closes up shares an edge with the ancestor, as much as it did with its parent, where
  // its place lies off the ancestor's corner.
  const auto facingOnce = [&](int facing) {
    return widest == 0 && facing <= 0 ? own.relation.facing : facing;
  };
  if (best) {
    return Relation{*best, widest, facingOnce(isHorizontal(*best) ? common.height : common.width),
                    0};
  }
  Relation direct = relationOf(own.saved, beyond, slack);
  direct.gap = gaps[static_cast<std::size_t>(direct.side)];
  if (direct.gap == 0) direct.facing = facingOnce(direct.facing);
  return direct;
}

/// `node`'s place at its size now, moved as `anchor` moved from its own place to `anchorNow`.
PixelRect followingAnchor(const Node& node, const Node& anchor, const PixelRect& anchorNow) {
  return {node.saved.x + anchorNow.x - anchor.saved.x, node.saved.y + anchorNow.y - anchor.saved.y,
          node.present->width, node.present->height};
}

/// Where `node` goes beside `anchor`, which stands at `anchorNow`: on the side of `relation`, its
/// gap away, and along that side where its saved place was, following the anchor.
PixelRect besideAnchor(const Node& node, const Node& anchor, const PixelRect& anchorNow,
                       const Relation& relation) {
  PixelRect rect =
      against(followingAnchor(node, anchor, anchorNow), relation.side, anchorNow, relation.gap);
  // A display that shared an edge with its parent keeps as much of one with whatever it now hangs
  // on, as far as the sizes allow. One set apart keeps its gap, and where it lies along it.
  const int shared =
      relation.cost >= kOverlapCost ? std::numeric_limits<int>::max() : relation.facing;
  if (shared <= 0 || relation.gap > 0) return rect;
  if (isHorizontal(relation.side)) {
    const int keep = std::min({shared, rect.height, anchorNow.height});
    rect.y = std::clamp(rect.y, anchorNow.y - rect.height + keep, anchorNow.bottom() - keep);
  } else {
    const int keep = std::min({shared, rect.width, anchorNow.width});
    rect.x = std::clamp(rect.x, anchorNow.x - rect.width + keep, anchorNow.right() - keep);
  }
  return rect;
}

/// What holds something where it stands: every monitor and every display stands where it does on
/// its own, but those held at a place given by hand.
enum class Hold { savedPlace, givenPlace, monitor };

/// Something that stands, and where its place is.
struct Standing {
  PixelRect now;
  PixelRect place;
  /// Whether the saved places set it apart from the desktop.
  bool isApart = false;
  Hold hold = Hold::savedPlace;
};

/// What a display that would not stand at its own place weighs, for the places given by hand that
/// nothing else joins to the desktop.
struct Weighing {
  /// It goes where it joins the most of them to the user's monitors.
  bool holdsGiven = false;
  /// One whose room such a place took may go against that place, off its sides.
  bool standsAside = false;
  /// One that cannot stand at its place may leave its sides wherever that joins more of them, and
  /// stand against what is joined though its place lies apart, where no piece set apart hangs on
  /// it; any other may leave its sides of the places given by hand.
  bool leavesSides = false;
};

/// How many of `standing` are the user's monitors, which come first.
std::size_t monitorsIn(const std::vector<Standing>& standing) {
  return static_cast<std::size_t>(std::ranges::count_if(
      standing, [](const Standing& other) { return other.hold == Hold::monitor; }));
}

/// Whether a display with the `saved` place, on the side of the pieces that `isApart` says, must
/// not come to touch `other`: one that the user joined keeps off a piece set apart, and the other
/// way round, unless its place touches that one's.
bool keepsOff(const Standing& other, const PixelRect& saved, bool isApart, int slack) {
  return other.isApart != isApart && !other.place.touches(saved, slack);
}

/// Where those of `standing` stand that a display with the `saved` place, on the side of the
/// pieces that `isApart` says, must keep off.
std::vector<PixelRect> keptOffBy(const std::vector<Standing>& standing, const PixelRect& saved,
                                 bool isApart, int slack) {
  std::vector<PixelRect> keptOff;
  for (const Standing& other : standing) {
    if (keepsOff(other, saved, isApart, slack)) keptOff.push_back(other.now);
  }
  return keptOff;
}

/// Whether `rect` touches any of `keptOff`.
bool touchesAny(const PixelRect& rect, const std::vector<PixelRect>& keptOff) {
  return std::ranges::any_of(keptOff, [&](const PixelRect& other) { return other.touches(rect); });
}

/// Whether `rect`, for a display with the `saved` place on the side of the pieces that `isApart`
/// says, touches one of `standing` that it must keep off.
bool touchesAPieceApart(const std::vector<Standing>& standing, const PixelRect& rect,
                        const PixelRect& saved, bool isApart, int slack) {
  return std::ranges::any_of(standing, [&](const Standing& other) {
    return keepsOff(other, saved, isApart, slack) && other.now.touches(rect);
  });
}

/// Whether a display moved `from` one place `to` another still touches each of `rects` that it
/// touched.
bool keepsWhatItMeets(const PixelRect& from, const PixelRect& to,
                      const std::vector<PixelRect>& rects) {
  return std::ranges::all_of(
      rects, [&](const PixelRect& other) { return !from.touches(other) || to.touches(other); });
}

/// Whether one of the monitors in `standing` covers `place`.
bool isUnderAMonitor(const PixelRect& place, const std::vector<Standing>& standing, int slack) {
  return std::ranges::any_of(standing, [&](const Standing& other) {
    return other.hold == Hold::monitor && covers(other.now, place, slack);
  });
}

/// Whether a display at `rect`, with the `saved` place, cannot stand where its place is: it is at
/// another size, or one of the monitors in `standing` covers its place.
bool cannotStandAtItsPlace(const PixelRect& rect, const PixelRect& saved,
                           const std::vector<Standing>& standing, int slack) {
  return rect.width != saved.width || rect.height != saved.height ||
         isUnderAMonitor(saved, standing, slack);
}

/// Whether `rect` keeps a side of `other` on which `saved` lies of its place, to within `slack`,
/// where it lies on any.
bool keepsSideOf(const Standing& other, const PixelRect& rect, const PixelRect& saved, int slack) {
  bool liesOnAny = false;
  for (const Side side : {Side::left, Side::right, Side::above, Side::below}) {
    if (!liesOn(side, saved, other.place, slack)) continue;
    if (liesOn(side, rect, other.now, 0)) return true;
    liesOnAny = true;
  }
  return !liesOnAny;
}

/// Whether `rect` keeps a side of each of `standing` on which `saved` lies of its place, to within
/// `slack`: of each but one at another size whose place a monitor covers.
bool keepsSidesOf(const std::vector<Standing>& standing, const PixelRect& rect,
                  const PixelRect& saved, int slack) {
  // At another size than its place, or with a monitor over its place, a display does not stand
  // where its place is; the user gave a place by hand against where it stood, and its place lies
  // on no side of that one that the user chose.
  const bool canStandAtItsPlace = !cannotStandAtItsPlace(rect, saved, standing, slack);
  // One at another size than its place, where a monitor covers that place, stands wherever it
  // finds room: where its place lies says nothing of which side of it another keeps.
  const auto standsAnywhere = [&](const Standing& other) {
    return (other.now.width != other.place.width || other.now.height != other.place.height) &&
           isUnderAMonitor(other.place, standing, slack);
  };
  return std::ranges::all_of(standing, [&](const Standing& other) {
    return (other.hold == Hold::givenPlace && !canStandAtItsPlace) ||
           keepsSideOf(other, rect, saved, slack) || standsAnywhere(other);
  });
}

/// Places of `extent` against `side` of `anchor` that share an edge with it: at its start, at its
/// end, just clear of each of `placed` along it, and a pixel clear of each of `keptOff`, which it
/// must not touch; nearest to its start first.
std::vector<PixelRect> alongEdge(const PixelRect& anchor, Side side, const Extent& extent,
                                 const std::vector<PixelRect>& placed,
                                 const std::vector<PixelRect>& keptOff = {}) {
  const bool isBeside = isHorizontal(side);
  const int length = isBeside ? extent.height : extent.width;
  const int start = isBeside ? anchor.y : anchor.x;
  const int end = isBeside ? anchor.bottom() : anchor.right();
  std::vector<int> alongs{start, end - length};
  for (const PixelRect& other : placed) {
    alongs.push_back((isBeside ? other.y : other.x) - length);
    alongs.push_back(isBeside ? other.bottom() : other.right());
  }
  for (const PixelRect& other : keptOff) {
    alongs.push_back((isBeside ? other.y : other.x) - length - 1);
    alongs.push_back((isBeside ? other.bottom() : other.right()) + 1);
  }
  std::erase_if(alongs, [&](int along) { return along + length <= start || along >= end; });
  std::ranges::sort(alongs, {},
                    [&](int along) { return std::pair(std::abs(along - start), along); });
  const auto [first, last] = std::ranges::unique(alongs);
  alongs.erase(first, last);
  std::vector<PixelRect> rects;
  for (const int along : alongs) {
    PixelRect rect = against({anchor.x, anchor.y, extent.width, extent.height}, side, anchor);
    (isBeside ? rect.y : rect.x) = along;
    rects.push_back(rect);
  }
  return rects;
}

/// The place of `extent` against `side` of both `one` and `other`, whose edges on that side lie on
/// one line with a gap between them narrower than it: centred on the gap, it shares an edge with
/// each, where a place at an end of either or just clear of either meets the other at a corner at
/// most.
std::optional<PixelRect> acrossGap(const PixelRect& one, const PixelRect& other, Side side,
                                   const Extent& extent) {
  if (one.isEmpty() || other.isEmpty()) return std::nullopt;
  const PixelRect first = against({one.x, one.y, extent.width, extent.height}, side, one);
  const PixelRect second = against({other.x, other.y, extent.width, extent.height}, side, other);
  const bool isBeside = isHorizontal(side);
  if (isBeside ? first.x != second.x : first.y != second.y) return std::nullopt;
  const auto span = [&](const PixelRect& rect) {
    return isBeside ? std::pair(rect.y, rect.bottom()) : std::pair(rect.x, rect.right());
  };
  const auto [lower, upper] = std::minmax({span(one), span(other)});
  const int gap = upper.first - lower.second;
  const int length = isBeside ? extent.height : extent.width;
  if (gap < 0 || gap >= length) return std::nullopt;
  PixelRect rect = first;
  (isBeside ? rect.y : rect.x) = lower.second + gap / 2 - length / 2;
  return rect;
}

/// Whether `one` lies nearer to `rect` than `other` does, along both axes together; of two as near,
/// the higher, then the one further left.
bool isNearer(const PixelRect& one, const PixelRect& other, const PixelRect& rect) {
  const auto distance = [&](const PixelRect& candidate) {
    return std::pair(std::abs(candidate.x - rect.x) + std::abs(candidate.y - rect.y),
                     std::pair(candidate.y, candidate.x));
  };
  return distance(one) < distance(other);
}

/// Whether `rect` joins the first `monitors` of `rects` through rects that share an edge.
bool isJoinedWith(const PixelRect& rect, const std::vector<PixelRect>& rects, std::size_t monitors,
                  int slack) {
  return joinedTo(rects, monitors, slack, false, rect).back();
}

/// `standing` without the user's monitors other than the main one, which are the first `monitors`
/// of it: a monitor that the user plugs in and out says less of where a display belongs than the
/// main monitor and the other displays do.
std::vector<Standing> withoutOtherMonitors(std::vector<Standing> standing, std::size_t monitors) {
  standing.erase(standing.begin() + 1, standing.begin() + static_cast<std::ptrdiff_t>(monitors));
  return standing;
}

/// Where `rect`, which touches `anchor` on `side`, goes clear of what stands: out on its side past
/// whatever is in the way. Where that leaves it apart from the anchor and whatever joins it, or on
/// another side of something that stands than its `saved` place lies of that one's place, then the
/// nearest place along the anchor's edge where it is clear and keeps those sides; or else the
/// nearest such place against anything that joins the anchor or, where it is not `isApart`, the
/// user's monitors; or else, where another monitor than the main one leaves no such place, for one
/// at the size of its place, one that keeps only the sides of the main monitor and of ours. Where
/// the `weighing` holds given places, one that would not stand at its own place goes first to the
/// nearest of those places that joins the most places given by hand to the user's monitors, where
/// one does, counting none that it alone joins by touching it unless it would stand there
/// `withoutGiven`, had the user put none of them by hand, or that one also rests on a display at
/// its own place that it joins, keeping its side of that one; where it stands aside, one whose room
/// such a place took goes against it where that joins more of them, though off its sides; and where
/// it leaves sides, so does one that cannot stand at its place, wherever that joins more. In
/// counting them, the `followers`, which hang on it, stand at their own places where they are clear
/// there and meet it: it need not go to meet a place given that one of them holds up.
PixelRect clearOf(const PixelRect& rect, Side side, const PixelRect& anchor,
                  const std::vector<PixelRect>& placed, const std::vector<Standing>& standing,
                  const PixelRect& saved, bool isApart, int slack, Weighing weighing,
                  const std::vector<Standing>& followers,
                  const std::function<std::optional<PixelRect>()>& withoutGiven) {
  const std::vector<PixelRect> keptOff = keptOffBy(standing, saved, isApart, slack);
  const auto touchesApart = [&](const PixelRect& candidate) {
    return touchesAny(candidate, keptOff);
  };
  const PixelRect out = slideClear(rect, side, placed);
  // What joins the anchor: a place joins it where it touches one of those. One that the user
  // joined to the desktop may join the user's monitors instead, which come first in `placed`: an
  // anchor given by hand may yet give way.
  const std::size_t monitors = monitorsIn(standing);
  std::vector<PixelRect> fromAnchor{anchor};
  fromAnchor.insert(fromAnchor.end(), placed.begin(), placed.end());
  const std::vector<bool> joinsTheAnchor = joinedTo(fromAnchor, isApart ? 1 : 1 + monitors);
  const auto isJoinedToTheAnchor = [&](const PixelRect& candidate) {
    for (std::size_t index = 0; index < fromAnchor.size(); ++index) {
      if (joinsTheAnchor[index] && fromAnchor[index].touches(candidate)) return true;
    }
    return false;
  };
  // What must hold of a place besides being clear and joined: its sides and the pieces first,
  // then the pieces only, then neither; the sides of each of `sides`.
  int musts = 2;
  const std::vector<Standing>* sides = &standing;
  const auto fitsKeeping = [&](const PixelRect& candidate, const std::vector<Standing>& kept) {
    return !overlapsAny(candidate, placed) && (musts < 1 || !touchesApart(candidate)) &&
           (musts < 2 || keepsSidesOf(kept, candidate, saved, slack)) &&
           isJoinedToTheAnchor(candidate);
  };
  const auto fits = [&](const PixelRect& candidate) { return fitsKeeping(candidate, *sides); };
  // How many places given by hand stand joined to the user's monitors, with a display at
  // `candidate` if any: one that nothing joins to them gives way.
  const auto givenJoined = [&](const std::optional<PixelRect>& candidate) {
    std::vector<PixelRect> rects = placed;
    if (candidate) {
      rects.push_back(*candidate);
      // Those that hang on it may stay at their own places against it: each that is clear there
      // and meets it, or meets another that stays so.
      const auto newcomers = static_cast<std::ptrdiff_t>(placed.size());
      std::vector<bool> stays(followers.size());
      for (bool more = true; more;) {
        more = false;
        for (std::size_t index = 0; index < followers.size(); ++index) {
          const PixelRect& place = followers[index].now;
          const auto meets = [&](const PixelRect& other) { return place.touches(other); };
          if (stays[index] || overlapsAny(place, rects) ||
              std::ranges::none_of(rects.begin() + newcomers, rects.end(), meets)) {
            continue;
          }
          stays[index] = more = true;
          rects.push_back(place);
        }
      }
    }
    const std::vector<bool> joined = joinedTo(rects, monitors);
    // One that only the display at the spot joins, touching it, stands on a display that stands
    // there only for it, which holds it up for no one; not where the display would stand had the
    // user put none of them by hand. What stays joined without that display is asked only of a
    // place given that touches it.
    std::optional<std::vector<bool>> joinedWithout;
    const auto isJoinedOnlyThrough = [&](std::size_t index) {
      if (!joinedWithout) {
        std::vector<PixelRect> without = rects;
        without[placed.size()] = PixelRect{};
        joinedWithout = joinedTo(without, monitors);
      }
      return !(*joinedWithout)[index];
    };
    // Nor one that also rests on a display at its own place, which the one at the spot joins to
    // them without its help: that display holds it up, as it holds up what the user puts against
    // it. Not where the spot lies off its side of that place: a display does not leave a side of
    // a place given by hand to hold it up so.
    const auto restsOnOneAtItsPlace = [&](std::size_t index) {
      if (!cannotStandAtItsPlace(*candidate, saved, standing, slack) &&
          !keepsSideOf(standing[index], *candidate, saved, slack)) {
        return false;
      }
      std::vector<PixelRect> without = rects;
      without[index] = PixelRect{};
      const std::vector<bool> joinedWithoutIt = joinedTo(without, monitors);
      for (std::size_t other = 0; other < rects.size(); ++other) {
        if (other == index || other == placed.size() || !joinedWithoutIt[other] ||
            !rects[other].touches(standing[index].now)) {
          continue;
        }
        // Those that hang on it stand at their own places.
        if (other > placed.size()) return true;
        if (other < standing.size() && standing[other].hold == Hold::savedPlace &&
            standing[other].now == standing[other].place) {
          return true;
        }
      }
      return false;
    };
    int given = 0;
    for (std::size_t index = 0; index < standing.size(); ++index) {
      if (!joined[index] || standing[index].hold != Hold::givenPlace) continue;
      if (candidate && standing[index].now.touches(*candidate) && isJoinedOnlyThrough(index) &&
          !restsOnOneAtItsPlace(index) && *candidate != withoutGiven()) {
        continue;
      }
      ++given;
    }
    return given;
  };
  const int givenBefore = weighing.holdsGiven ? givenJoined(std::nullopt) : 0;
  const bool leavesAGivenPlaceAdrift =
      weighing.holdsGiven &&
      givenBefore <
          std::ranges::count_if(
              standing, [](const Standing& other) { return other.hold == Hold::givenPlace; });
  // One that stands at its own place, to within its rounding, stays there.
  if ((isAt(out, saved, slack) || !leavesAGivenPlaceAdrift) && fits(out)) return out;
  const auto nearest = [&](const std::vector<PixelRect>& candidates) -> std::optional<PixelRect> {
    std::optional<PixelRect> best;
    for (const PixelRect& candidate : candidates) {
      if (fits(candidate) && (!best || isNearer(candidate, *best, rect))) best = candidate;
    }
    return best;
  };
  const Extent extent{rect.width, rect.height};
  const auto candidates = [&](const std::vector<PixelRect>& off) {
    std::vector<PixelRect> alongAnchor = alongEdge(anchor, side, extent, placed, off);
    // Where its own place lies along that edge, sharing less of it.
    PixelRect ownAlong = rect;
    (isHorizontal(side) ? ownAlong.y : ownAlong.x) = isHorizontal(side) ? saved.y : saved.x;
    if (ownAlong.touches(anchor)) alongAnchor.push_back(ownAlong);
    std::vector<PixelRect> againstAny;
    for (const PixelRect& other : placed) {
      for (const Side otherSide : {Side::left, Side::right, Side::above, Side::below}) {
        std::ranges::copy(alongEdge(other, otherSide, extent, placed, off),
                          std::back_inserter(againstAny));
      }
    }
    return std::pair{alongAnchor, againstAny};
  };
  // Along the anchor's edge, then against anything joined to it; a pixel off one that it must not
  // touch where only that keeps its sides.
  const auto [alongAnchor, againstAny] = candidates({});
  // A place that joins a place given by hand, which nothing else joins to the desktop, comes
  // first: the user put that one against where this display stands.
  if (leavesAGivenPlaceAdrift) {
    std::vector<PixelRect> all{out};
    all.insert(all.end(), alongAnchor.begin(), alongAnchor.end());
    all.insert(all.end(), againstAny.begin(), againstAny.end());
    // Across the gap between two edges on one line, where it joins what lies on either side.
    for (std::size_t one = 0; one < fromAnchor.size(); ++one) {
      for (std::size_t other = one + 1; other < fromAnchor.size(); ++other) {
        for (const Side otherSide : {Side::left, Side::right, Side::above, Side::below}) {
          if (const auto across =
                  acrossGap(fromAnchor[one], fromAnchor[other], otherSide, extent)) {
            all.push_back(*across);
          }
        }
      }
    }
    // Against a place given by hand that covers where it would stand, more than by the rounding of
    // whole points: it stands aside for that one, which the user put against where it stood.
    std::vector<PixelRect> covering;
    if (weighing.standsAside) {
      for (const Standing& other : standing) {
        const PixelRect common = other.now.intersection(rect);
        if (other.hold == Hold::givenPlace && common.width > slack && common.height > slack) {
          covering.push_back(other.now);
        }
      }
    }
    const auto isAsideOfOneGiven = [&](const PixelRect& candidate) {
      return std::ranges::any_of(covering,
                                 [&](const PixelRect& given) { return given.touches(candidate); });
    };
    // One that cannot stand at its place, at another size or under a monitor, may leave its sides
    // where only that holds up more of those places.
    const bool mayLeaveSides =
        weighing.leavesSides && cannotStandAtItsPlace(rect, saved, standing, slack);
    // Any other may leave its sides of the places given by hand, which the user may have given
    // against where it stood, though not those of the rest.
    std::vector<Standing> besidesGiven;
    if (weighing.leavesSides && !mayLeaveSides) {
      std::ranges::copy_if(standing, std::back_inserter(besidesGiven),
                           [](const Standing& other) { return other.hold != Hold::givenPlace; });
    }
    const auto fitsBesidesGiven = [&](const PixelRect& candidate) {
      if (besidesGiven.empty()) return false;
      musts = 2;
      return fitsKeeping(candidate, besidesGiven);
    };
    // The most places given joined, then its sides kept; of those as good, the nearest.
    std::optional<PixelRect> best;
    std::pair<int, int> most{givenBefore, musts};
    for (const PixelRect& candidate : all) {
      // The most of what must hold that holds of it; less than its sides only where it stands
      // aside or may leave them.
      const int least = isAsideOfOneGiven(candidate) ? 0 : mayLeaveSides ? 1 : 2;
      musts = 2;
      while (musts >= least && !fits(candidate)) --musts;
      if (musts < least) {
        if (!fitsBesidesGiven(candidate)) continue;
        musts = 1;
      }
      const std::pair<int, int> score{givenJoined(candidate), musts};
      if (score.first <= givenBefore) continue;
      if (!best || score > most || (score == most && isNearer(candidate, *best, rect))) {
        best = candidate;
        most = score;
      }
    }
    musts = 2;
    if (best) return *best;
    if (fits(out)) return out;
  }
  // Along the anchor's edge, then against anything joined to it, then a pixel off those that it
  // must not touch.
  const auto nearestOfAll = [&]() -> std::optional<PixelRect> {
    if (const auto along = nearest(alongAnchor)) return along;
    if (const auto against = nearest(againstAny)) return against;
    if (keptOff.empty()) return std::nullopt;
    const auto [alongAnchorOff, againstAnyOff] = candidates(keptOff);
    if (const auto along = nearest(alongAnchorOff)) return along;
    return nearest(againstAnyOff);
  };
  if (const auto found = nearestOfAll()) return *found;
  // One set apart need not touch anything: rather than leave a side, it stays where its place is,
  // where that is clear and keeps them all.
  const PixelRect atItsPlace{saved.x, saved.y, rect.width, rect.height};
  if (isApart && !overlapsAny(atItsPlace, placed) && !touchesApart(atItsPlace) &&
      keepsSidesOf(standing, atItsPlace, saved, slack)) {
    return atItsPlace;
  }
  // Where the other monitors leave no room on every side, the sides of the main monitor and of
  // ours, for a display at the size of its place, which the sides were read from.
  if (monitors > 1 && rect.width == saved.width && rect.height == saved.height) {
    const std::vector<Standing> mainAndOurs = withoutOtherMonitors(standing, monitors);
    sides = &mainAndOurs;
    const std::optional<PixelRect> found = nearestOfAll();
    sides = &standing;
    if (found) return *found;
  }
  // A display of another size, or one whose side a place given by hand has taken, may find no
  // such place: staying joined, and keeping apart what the user set apart, come before its sides.
  // Out where it came clear is then as good as along the edge, and keeps what it meets there.
  std::vector<PixelRect> outOrAlong = alongAnchor;
  outOrAlong.push_back(out);
  for (musts = 1; musts >= 0; --musts) {
    if (const auto along = nearest(outOrAlong)) return *along;
    if (const auto against = nearest(againstAny)) return *against;
  }
  return out;
}

/// Where `rect` goes clear of what stands, as `clearOf` has it, but off the `reserved` places of
/// displays still to stand, each of which would hold up a place given by hand at its own: one off
/// its own place takes none of them, which would push that display off and the place given with it,
/// where it finds a spot as good without them, joined through what stands or will stand joined,
/// on its sides where the other spot is, and leaving each of them on its sides of it; and wherever
/// taking them would leave one that stands joined to the desktop only through them afloat, where
/// none of those displays must keep off that spot. One that comes clear at its own place stays
/// there.
PixelRect clearOfSparing(const PixelRect& rect, Side side, const PixelRect& anchor,
                         const std::vector<PixelRect>& placed,
                         const std::vector<Standing>& standing, const PixelRect& saved,
                         bool isApart, int slack, Weighing weighing,
                         const std::vector<Standing>& followers,
                         const std::function<std::optional<PixelRect>()>& withoutGiven,
                         const std::vector<Standing>& reserved) {
  const PixelRect taking = clearOf(rect, side, anchor, placed, standing, saved, isApart, slack,
                                   weighing, followers, withoutGiven);
  std::vector<PixelRect> places(reserved.size());
  std::ranges::transform(reserved, places.begin(), &Standing::now);
  if (isAt(taking, saved, slack) || !overlapsAny(taking, places)) return taking;
  std::vector<PixelRect> withReserved = placed;
  withReserved.insert(withReserved.end(), places.begin(), places.end());
  const PixelRect sparing = clearOf(rect, side, anchor, withReserved, standing, saved, isApart,
                                    slack, weighing, followers, withoutGiven);
  const std::size_t monitors = monitorsIn(standing);
  // A place of a piece set apart joins it to nothing: that one keeps off it.
  std::vector<PixelRect> joining = placed;
  for (const Standing& place : reserved) {
    if (!place.isApart) joining.push_back(place.now);
  }
  if (!isJoinedWith(sparing, joining, monitors, 0)) return taking;
  // One that stands joined to the desktop only through such a place floats once it is taken: then
  // the spot that spares them is better, where none of those still to stand must keep off it there.
  const std::vector<Standing> itself{{sparing, saved, isApart}};
  const bool leavesThemFree = std::ranges::none_of(reserved, [&](const Standing& place) {
    return touchesAPieceApart(itself, place.now, place.place, place.isApart, slack);
  });
  if (leavesThemFree) {
    std::vector<PixelRect> withTaking = placed;
    withTaking.push_back(taking);
    std::ranges::copy_if(places, std::back_inserter(withTaking),
                         [&](const PixelRect& place) { return !taking.overlaps(place); });
    const std::vector<bool> joinedSparing = joinedTo(withReserved, monitors);
    const std::vector<bool> joinedTaking = joinedTo(withTaking, monitors);
    for (std::size_t index = monitors; index < placed.size(); ++index) {
      if (joinedSparing[index] && !joinedTaking[index]) return sparing;
    }
  }
  const bool isAsGood = (keepsSidesOf(standing, sparing, saved, slack) ||
                         !keepsSidesOf(standing, taking, saved, slack)) &&
                        std::ranges::all_of(places, [&](const PixelRect& place) {
                          return keepsSidesOf(itself, place, place, slack);
                        });
  return isAsGood ? sparing : taking;
}

/// Where `follower`, which stands `now` where it would with its leader at `saved`, stands with the
/// leader at `rect`.
PixelRect following(const Standing& follower, const PixelRect& rect, const PixelRect& saved) {
  return follower.now.movedBy(rect.x - saved.x, rect.y - saved.y);
}

/// Whether `follower` finds room `at` a place, with its leader at `leader`: clear of it and of what
/// is placed, on its sides, and off the pieces that it must not touch.
bool followerFits(const Standing& follower, const PixelRect& at, const PixelRect& leader,
                  const std::vector<PixelRect>& placed, const std::vector<Standing>& standing,
                  int slack) {
  return !at.overlaps(leader) && !overlapsAny(at, placed) &&
         !touchesAPieceApart(standing, at, follower.place, follower.isApart, slack) &&
         keepsSidesOf(standing, at, follower.place, slack);
}

/// Whether `followers`, which stand `now` where they would with their leader at `saved`, find room
/// as `followerFits` says with it at `rect`. One whose place the user put over the leader's would
/// slide off it, and off whatever it meets there.
bool followersFit(const std::vector<Standing>& followers, const PixelRect& rect,
                  const PixelRect& saved, const std::vector<PixelRect>& placed,
                  const std::vector<Standing>& standing, int slack) {
  return std::ranges::all_of(followers, [&](const Standing& follower) {
    return followerFits(follower, following(follower, rect, saved), rect, placed, standing, slack);
  });
}

/// Where `rect`, set `gap` apart on `side` of what it hangs on, goes clear of what stands: out on
/// its side, keeping that gap from whatever it passes. Where that leaves it on another side of
/// something that stands than its `saved` place lies of that one's place, or leaves one of its
/// `followers` on another side than its place lies, or over something, or against a piece that
/// the saved places set apart from its own, as `isApart` says, then the nearest place that keeps
/// those sides and that gap from every edge it or a follower lines up with, touching nothing; or
/// else a pixel from them, where the room is narrower than its gap; or else flush with one, clear
/// of it on the other axis; and where none of those keeps its sides, the same keeping only those
/// of the main monitor and of our displays, leaving out the rest of the user's `monitors`, which
/// come first in `standing`. The followers hang on it, and stand `now` where they would at its
/// saved place.
PixelRect apartOf(const PixelRect& rect, Side side, int gap, const std::vector<PixelRect>& placed,
                  const std::vector<Standing>& standing, std::size_t monitors,
                  const PixelRect& saved, bool isApart, int slack,
                  const std::vector<Standing>& followers) {
  // Whether it keeps its sides of each of `sides`, and its followers theirs.
  const auto keepsSides = [&](const PixelRect& candidate, const std::vector<Standing>& sides) {
    return keepsSidesOf(sides, candidate, saved, slack) &&
           followersFit(followers, candidate, saved, placed, standing, slack);
  };
  const PixelRect out = slideClear(rect, side, placed, gap);
  if (keepsSides(out, standing) && !touchesAPieceApart(standing, out, saved, isApart, slack)) {
    return out;
  }
  // The nearest place that keeps `away` from every edge that it or a follower lines up with; or,
  // where `orFlush`, lines up with it exactly, keeping clear on the other axis.
  const auto nearestKeeping = [&](const std::vector<Standing>& sides, int away,
                                  bool orFlush = false) -> std::optional<PixelRect> {
    std::vector<int> xs{rect.x};
    std::vector<int> ys{rect.y};
    for (const PixelRect& other : placed) {
      xs.insert(xs.end(), {other.right() + away, other.x - rect.width - away});
      ys.insert(ys.end(), {other.bottom() + away, other.y - rect.height - away});
      if (orFlush) {
        xs.insert(xs.end(), {other.right(), other.x - rect.width});
        ys.insert(ys.end(), {other.bottom(), other.y - rect.height});
      }
      for (const Standing& follower : followers) {
        const PixelRect& at = follower.now;
        xs.insert(xs.end(), {other.right() + away - (at.x - saved.x),
                             other.x - away - (at.right() - saved.x)});
        ys.insert(ys.end(), {other.bottom() + away - (at.y - saved.y),
                             other.y - away - (at.bottom() - saved.y)});
      }
    }
    std::optional<PixelRect> best;
    for (const int x : xs) {
      for (const int y : ys) {
        const PixelRect candidate{x, y, rect.width, rect.height};
        const bool isApart = std::ranges::none_of(placed, [&](const PixelRect& other) {
          const PixelRect common = candidate.intersection(other);
          return common.width >= 0 && common.height >= 0;
        });
        if (isApart && keepsSides(candidate, sides) &&
            (!best || isNearer(candidate, *best, rect))) {
          best = candidate;
        }
      }
    }
    return best;
  };
  const auto nearest = [&](const std::vector<Standing>& sides) -> std::optional<PixelRect> {
    if (const auto keepingItsGap = nearestKeeping(sides, gap)) return keepingItsGap;
    // Where the room between those it lies beside is narrower than its gaps, it stays apart by
    // less.
    if (gap > 1) {
      if (const auto keepingAPixel = nearestKeeping(sides, 1)) return keepingAPixel;
    }
    return nearestKeeping(sides, 1, true);
  };
  if (const auto found = nearest(standing)) return *found;
  if (monitors > 1) {
    if (const auto found = nearest(withoutOtherMonitors(standing, monitors))) return *found;
  }
  return out;
}

/// Whether each of `followers`, which stand `now` where they would with their leader at `saved`,
/// finds room with it at `rect`, as `followerFits` says, either as it stands with it or, where it
/// meets it directly, anywhere along its side of it, clear of the others.
bool haveRoomBeside(const std::vector<Standing>& followers, const PixelRect& rect,
                    const PixelRect& saved, const std::vector<PixelRect>& placed,
                    const std::vector<Standing>& standing, int slack) {
  std::vector<PixelRect> taken = placed;
  for (const Standing& follower : followers) {
    const auto fits = [&](const PixelRect& at) {
      return followerFits(follower, at, rect, taken, standing, slack);
    };
    std::optional<PixelRect> at;
    if (const PixelRect moved = following(follower, rect, saved); fits(moved)) {
      at = moved;
    } else if (const Relation relation = relationOf(follower.now, saved, 0);
               relation.gap == 0 && relation.facing > 0) {
      const auto along =
          alongEdge(rect, relation.side, {follower.now.width, follower.now.height}, taken,
                    keptOffBy(standing, follower.place, follower.isApart, slack));
      if (const auto spot = std::ranges::find_if(along, fits); spot != along.end()) at = *spot;
    }
    if (!at) return false;
    taken.push_back(*at);
  }
  return true;
}

/// Where `rect`, a display that closes up, goes with its `followers` when, joined to what stands
/// itself, it would leave one of them no room or off a side: the nearest place, lined up on each
/// axis with an edge of what is placed or with where a follower meets one, or where there is none
/// with where a follower stands a pixel clear of a piece that it must keep off, that joins the
/// display to the desktop, itself or through a follower that stands against what is placed, and
/// where all of them find room, keep their sides, and keep off the pieces that the saved places set
/// apart from theirs; `isApart` says which side of those the display's own place is on. Where
/// `alongItsSides`, a follower that meets the display directly may find its room anywhere along its
/// side of it, as `haveRoomBeside` says; the display is then joined to the desktop itself, for
/// where such a follower will stand is for it to find. None where there is no such place.
std::optional<PixelRect> withRoomForFollowers(const PixelRect& rect, const PixelRect& saved,
                                              const std::vector<Standing>& followers,
                                              const std::vector<PixelRect>& placed,
                                              std::size_t monitors,
                                              const std::vector<Standing>& standing, bool isApart,
                                              int slack, bool alongItsSides = false) {
  // One at another size than its place does not stand where its place would have it, nor do
  // those that hang on it.
  const auto isAtItsSize = [](const Standing& follower) {
    return follower.now.width == follower.place.width &&
           follower.now.height == follower.place.height;
  };
  if (!isAtItsSize({rect, saved}) || !std::ranges::all_of(followers, isAtItsSize)) {
    return std::nullopt;
  }
  std::optional<PixelRect> best;
  const auto consider = [&](const PixelRect& candidate) {
    if (overlapsAny(candidate, placed) || !keepsSidesOf(standing, candidate, saved, slack) ||
        touchesAPieceApart(standing, candidate, saved, isApart, slack)) {
      return;
    }
    std::vector<PixelRect> piece = placed;
    if (alongItsSides) {
      if (!haveRoomBeside(followers, candidate, saved, placed, standing, slack)) return;
    } else {
      if (!followersFit(followers, candidate, saved, placed, standing, slack)) return;
      for (const Standing& each : followers) piece.push_back(following(each, candidate, saved));
    }
    // Where followers slide, the display is joined itself.
    if (!isJoinedWith(candidate, piece, monitors, 0)) return;
    if (!best || isNearer(candidate, *best, rect)) best = candidate;
  };
  // The display itself lined up, on each axis, with an edge of what is placed, or with where one
  // of its followers meets such an edge: against something else than what it closes up to, or
  // along it as far as leaves the followers room.
  std::vector<int> xs{rect.x, saved.x};
  std::vector<int> ys{rect.y, saved.y};
  for (const PixelRect& other : placed) {
    xs.insert(xs.end(), {other.x, other.right(), other.x - rect.width, other.right() - rect.width});
    ys.insert(ys.end(),
              {other.y, other.bottom(), other.y - rect.height, other.bottom() - rect.height});
    for (const Standing& follower : followers) {
      const PixelRect& at = follower.now;
      xs.insert(xs.end(), {other.x - at.right() + saved.x, other.right() - at.x + saved.x});
      ys.insert(ys.end(), {other.y - at.bottom() + saved.y, other.bottom() - at.y + saved.y});
    }
  }
  // Each place lined up so is weighed once: a second round weighs only those that it adds.
  std::vector<int> weighedXs;
  std::vector<int> weighedYs;
  const auto considerLinedUp = [&] {
    for (std::vector<int>* values : {&xs, &ys}) {
      std::ranges::sort(*values);
      const auto [first, last] = std::ranges::unique(*values);
      values->erase(first, last);
    }
    for (const int x : xs) {
      const bool isWeighedX = std::ranges::binary_search(weighedXs, x);
      for (const int y : ys) {
        if (!isWeighedX || !std::ranges::binary_search(weighedYs, y)) {
          consider({x, y, rect.width, rect.height});
        }
      }
    }
    weighedXs = xs;
    weighedYs = ys;
  };
  considerLinedUp();
  for (const Standing& follower : followers) {
    const Extent extent{follower.now.width, follower.now.height};
    for (const PixelRect& other : placed) {
      for (const Side side : {Side::left, Side::right, Side::above, Side::below}) {
        for (const PixelRect& at : alongEdge(other, side, extent, placed)) {
          // Where it stands when that follower stands at `at`.
          consider({at.x - follower.now.x + saved.x, at.y - follower.now.y + saved.y, rect.width,
                    rect.height});
        }
      }
    }
  }
  if (best) return best;
  // Where there is none, a follower may stand a pixel clear of a piece that it must keep off.
  for (const Standing& follower : followers) {
    const PixelRect& at = follower.now;
    for (const PixelRect& other : keptOffBy(standing, follower.place, follower.isApart, slack)) {
      xs.insert(xs.end(), {other.x - 1 - at.right() + saved.x, other.right() + 1 - at.x + saved.x});
      ys.insert(ys.end(),
                {other.y - 1 - at.bottom() + saved.y, other.bottom() + 1 - at.y + saved.y});
    }
  }
  considerLinedUp();
  return best;
}

/// `rect` moved by the little, no more than `slack`, that it lies apart from or over `other` along
/// an edge that the two share, so that they meet to the pixel; none where they share no edge
/// that near, or meet already.
std::optional<PixelRect> meetingToThePixel(const PixelRect& rect, const PixelRect& other,
                                           int slack) {
  const PixelRect common = rect.intersection(other);
  PixelRect met = rect;
  if (common.height > 0 && common.width != 0 && std::abs(common.width) <= slack) {
    met.x =
        rect.x + rect.width / 2 >= other.x + other.width / 2 ? other.right() : other.x - rect.width;
  } else if (common.width > 0 && common.height != 0 && std::abs(common.height) <= slack) {
    met.y = rect.y + rect.height / 2 >= other.y + other.height / 2 ? other.bottom()
                                                                   : other.y - rect.height;
  } else {
    return std::nullopt;
  }
  return met;
}

/// `rect`, a place in whole points, moved by the little that it lies apart from or over a monitor
/// or a place given by hand, which stand to the pixel, so that the two meet to the pixel: unless
/// that takes it off something that it meets already, or off a side that it keeps of what stands,
/// or onto a piece that the saved places set apart from its `saved` place's, as `isApart` says.
template <typename Placed>
PixelRect meetingGivenPlaces(PixelRect rect, const Placed& placed, const PixelRect& saved,
                             bool isApart, int slack) {
  if (slack == 0) return rect;
  // Those that could stand at their own places, found only once a move is weighed: most displays
  // meet nothing that near.
  std::optional<std::vector<Standing>> atTheirPlaces;
  const auto couldStand = [&]() -> const std::vector<Standing>& {
    if (!atTheirPlaces) {
      atTheirPlaces = placed.standing;
      std::erase_if(*atTheirPlaces, [&](const Standing& other) {
        return other.hold == Hold::savedPlace &&
               cannotStandAtItsPlace(other.now, other.place, placed.standing, slack);
      });
    }
    return *atTheirPlaces;
  };
  for (std::size_t index = 0; index < placed.rects.size(); ++index) {
    if (placed.standing[index].hold == Hold::savedPlace) continue;
    if (keepsOff(placed.standing[index], saved, isApart, slack)) continue;
    const auto meeting = meetingToThePixel(rect, placed.rects[index], slack);
    if (!meeting) continue;
    const PixelRect& met = *meeting;
    // Nor onto a piece set apart from its own, which it may stand a pixel clear of, unless that
    // piece is a display that cannot stand at its own place; nor off a side that it keeps, which it
    // may have lost already to something placed before.
    if (!overlapsAny(met, placed.rects) && keepsWhatItMeets(rect, met, placed.rects) &&
        (touchesAPieceApart(couldStand(), rect, saved, isApart, slack) ||
         !touchesAPieceApart(couldStand(), met, saved, isApart, slack)) &&
        (keepsSidesOf(placed.standing, met, saved, slack) ||
         !keepsSidesOf(placed.standing, rect, saved, slack))) {
      rect = met;
    }
  }
  return rect;
}

/// What `placed` gets wrong: how many of ours float though the saved places join them to the
/// desktop, and how many pairs of what stands lie on none of the sides on which their places lie of
/// each other.
template <typename Placed>
std::pair<int, int> faultsOf(const Placed& placed, int slack) {
  const std::vector<bool> joined = joinedTo(placed.rects, placed.monitors);
  int floating = 0;
  int offSides = 0;
  for (std::size_t index = placed.monitors; index < placed.standing.size(); ++index) {
    const Standing& one = placed.standing[index];
    if (!one.isApart && !joined[index]) ++floating;
    for (std::size_t other = 0; other < index; ++other) {
      if (!keepsSidesOf({placed.standing[other]}, one.now, one.place, slack)) ++offSides;
    }
  }
  return {floating, offSides};
}

/// Where one of ours that was placed off a side of something that stands goes, once everything else
/// stands: displays are placed one after another, and one placed later can open room that an
/// earlier one lacked. It moves to the nearest spot, against anything that stands or a pixel off a
/// piece set apart that it must not touch, where it is clear, keeps every side, stays off the
/// pieces set apart from its own and leaves nothing that was joined to the desktop apart from it,
/// where that leaves fewer faults in the whole. Only those of `movable` move, in the order placed;
/// `ids` says which display each of `placed.rects` is.
template <typename Placed>
void reseatOffSides(Placed& placed, const std::vector<DisplayId>& ids,
                    const std::vector<bool>& movable, int slack) {
  for (std::size_t index = placed.monitors; index < placed.rects.size(); ++index) {
    if (!movable[index]) continue;
    std::pair<int, int> fewest = faultsOf(placed, slack);
    if (fewest.second == 0) return;
    const Standing one = placed.standing[index];
    std::vector<Standing> others = placed.standing;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(index));
    if (keepsSidesOf(others, one.now, one.place, slack)) continue;
    std::vector<PixelRect> rects = placed.rects;
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(index));
    const Extent extent{one.now.width, one.now.height};
    const std::vector<bool> joinedBefore = joinedTo(placed.rects, placed.monitors);
    // A pixel off a piece that it must not touch, where only that keeps its sides.
    const std::vector<PixelRect> keptOff = keptOffBy(others, one.place, one.isApart, slack);
    std::optional<PixelRect> best;
    for (const PixelRect& other : rects) {
      for (const Side side : {Side::left, Side::right, Side::above, Side::below}) {
        for (const PixelRect& candidate : alongEdge(other, side, extent, rects, keptOff)) {
          if (overlapsAny(candidate, rects) || !keepsSidesOf(others, candidate, one.place, slack) ||
              touchesAny(candidate, keptOff)) {
            continue;
          }
          // Tried in place, and put back.
          placed.rects[index] = candidate;
          placed.standing[index].now = candidate;
          // Those that hang on it stay where they were placed: it leaves none of what was joined
          // to the desktop apart from it.
          const std::vector<bool> joinedAfter = joinedTo(placed.rects, placed.monitors);
          bool leavesOneAdrift = false;
          for (std::size_t at = 0; at < joinedAfter.size() && !leavesOneAdrift; ++at) {
            leavesOneAdrift = joinedBefore[at] && !joinedAfter[at];
          }
          const std::pair<int, int> faults = faultsOf(placed, slack);
          placed.rects[index] = one.now;
          placed.standing[index].now = one.now;
          if (leavesOneAdrift) continue;
          if (faults < fewest ||
              (best && faults == fewest && isNearer(candidate, *best, one.now))) {
            fewest = faults;
            best = candidate;
          }
        }
      }
    }
    if (!best) continue;
    placed.rects[index] = *best;
    placed.standing[index].now = *best;
    placed.displays[ids[index]] = *best;
  }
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
  choices_[display] = {rect.movedBy(-screen.main.x, -screen.main.y), screen.scale, ++choicesMade_};
}

std::optional<PixelRect> DesktopArrangement::chosenPlace(DisplayId display,
                                                         const Screen& screen) const {
  const auto choice = choices_.find(display);
  // At another scale the pixels of the choice mean other points: the saved place speaks then.
  if (choice == choices_.end() || choice->second.scale != screen.scale) return std::nullopt;
  return choice->second.offset.movedBy(screen.main.x, screen.main.y);
}

std::map<std::string, PixelRect> DesktopArrangement::placesInPixels(const Screen& screen) const {
  std::map<std::string, PixelRect> places;
  for (const auto& [key, place] : places_) places.emplace(key, *placeInPixels(key, screen));
  return places;
}

std::optional<PixelRect> DesktopArrangement::placeInPixels(const std::string& key,
                                                           const Screen& screen) const {
  const auto place = places_.find(key);
  if (place == places_.end()) return std::nullopt;
  // Where the user put a display, to the pixel, says more than its place in whole points.
  for (const auto& [display, member] : members_) {
    if (member.key != key) continue;
    if (const auto chosen = chosenPlace(display, screen)) return chosen;
  }
  return inPixels(place->second, screen);
}

void DesktopArrangement::leaveOut(DisplayId display, std::map<DisplayId, Extent>& present,
                                  std::vector<std::string>& unsaved) const {
  present.erase(display);
  if (const auto member = members_.find(display); member != members_.end()) {
    unsaved.push_back(member->second.key);
  }
}

bool DesktopArrangement::hasSavedPlace(DisplayId display) const {
  const auto member = members_.find(display);
  return member != members_.end() && places_.contains(member->second.key);
}

bool DesktopArrangement::isPlacedByUser(DisplayId display, const PixelRect& rect,
                                        const Screen& screen) const {
  const auto chosen = chosenPlace(display, screen);
  if (!chosen) return !hasSavedPlace(display);
  // Turned since, the display stands where the program keeps it, at the corner or not.
  return *chosen == rect;
}

/// Where the displays with a place stand, and what stands around them.
struct DesktopArrangement::Placed {
  std::map<DisplayId, PixelRect> displays;
  /// The user's monitors first, then ours in the order placed.
  std::vector<PixelRect> rects;
  /// How many of `rects` are the user's monitors.
  std::size_t monitors = 0;
  /// Everything in `rects` that has a place, with it.
  std::vector<Standing> standing;
  /// Those that have no place yet, in the order in which they came.
  std::vector<DisplayId> placeless;
};

std::map<DisplayId, PixelRect> DesktopArrangement::arrange(
    const Screen& screen, const std::map<DisplayId, Extent>& present) const {
  // A place that the user gave stays to the pixel, as a monitor of theirs does, as long as it
  // fits: at the display's size there, and clear of the user's monitors and of each other.
  std::vector<DisplayId> held;
  for (const auto& [display, extent] : present) {
    const auto chosen = chosenPlace(display, screen);
    if (!chosen || chosen->width != extent.width || chosen->height != extent.height) continue;
    if (!chosen->overlaps(screen.main) && !overlapsAny(*chosen, screen.others)) {
      held.push_back(display);
    }
  }
  // The user may put a display on the place given before to another that stood elsewhere then:
  // the newer place wins.
  const std::vector<DisplayId> fitting = held;
  std::erase_if(held, [&](DisplayId display) {
    return std::ranges::any_of(fitting, [&](DisplayId other) {
      return choices_.at(other).order > choices_.at(display).order &&
             chosenPlace(other, screen)->overlaps(*chosenPlace(display, screen));
    });
  });
  // The user put it against a display that has gone since: where it is, it would float, or
  // hang on nothing but those that hang on it. It follows its place as a saved one does, and
  // closes up. One that the user set apart from the desktop, as the saved places have it, needs
  // nothing to touch. Of several that hold nothing up, the oldest gives way first, unless another's
  // giving way lets the newest stand, or it holds up one given that stands, and the others are
  // asked again: where it held a display off the place that held up a newer one, that one stands
  // once it follows its place. Before all that, the oldest but the newest whose giving way lets
  // every other stand gives way.
  const std::vector<DisplayId> joined = joinedBySavedPlaces(screen, held);
  // Where the search below already placed the displays for the places that stay held, in each
  // way of holding up the places given.
  std::array<std::optional<Placed>, kHoldings.size()> known;
  const auto isSound = [&](const Placed& placed, Holding holding) {
    return isSoundIn(placed, holding, slackOf(screen.scale));
  };
  for (;;) {
    // The displays that stand off their own places stand where they would, or else where they join
    // to the desktop the places given by hand that nothing else joins to it, keeping their sides;
    // or else one whose room such a place took stands against it, off its sides if need be; or else
    // one whose own place given by hand gave way closes up under such a place; or else one that
    // cannot stand at its place leaves its sides for them, or the gap that sets its place apart,
    // and any other its sides of the places given.
    std::vector<DisplayId> adrift;
    std::vector<PixelRect> adriftRects;
    std::map<DisplayId, PixelRect> standingAdrift;
    for (std::size_t way = 0; way < kHoldings.size(); ++way) {
      const Holding holding = kHoldings[way];
      std::optional<Placed>& cached = known[way];
      Placed with =
          cached ? std::move(*cached) : placeWithPlaces(screen, present, held, {}, holding);
      cached.reset();
      std::vector<DisplayId> drifting;
      std::ranges::copy_if(held, std::back_inserter(drifting), [&](DisplayId display) {
        return std::ranges::count(joined, display) > 0 &&
               !isSupported(display, screen, present, held, with, holding);
      });
      if (drifting.empty() && isSound(with, holding)) {
        placeNewcomers(screen, present, with);
        return with.displays;
      }
      if (holding == Holding::none) {
        adrift = std::move(drifting);
        adriftRects = with.rects;
        standingAdrift = with.displays;
      }
    }
    // Before one gives way, of two displays whose saved places overlap, the one at its place may
    // stand aside for the other, or else one pushed off its place by the other, where that holds
    // them all up.
    if (auto placed = standingAsideForAnOverlap(screen, present, held, joined, standingAdrift)) {
      placeNewcomers(screen, present, *placed);
      return placed->displays;
    }
    const auto orderOf = [&](DisplayId display) { return choices_.at(display).order; };
    std::vector<DisplayId> byAge = held;
    std::ranges::sort(byAge, {}, orderOf);
    // The first of `candidates` whose giving way leaves the others so that `stand` holds of them,
    // in some way of holding them up; what that way placed is kept for the next round.
    const auto firstGivingWay = [&](const std::vector<DisplayId>& candidates,
                                    const auto& stand) -> std::optional<DisplayId> {
      for (const DisplayId display : candidates) {
        std::vector<DisplayId> without = held;
        std::erase(without, display);
        for (std::size_t way = 0; way < kHoldings.size(); ++way) {
          Placed placed = placeWithPlaces(screen, present, without, {}, kHoldings[way]);
          if (stand(without, placed, kHoldings[way]) && isSound(placed, kHoldings[way])) {
            known[way] = std::move(placed);
            return display;
          }
        }
      }
      return std::nullopt;
    };
    // First the oldest whose giving way lets every other place given stand; never the newest, which
    // the user put there last.
    const auto lettingAllStand = [&] {
      const std::vector<DisplayId> allButTheNewest(byAge.begin(), byAge.end() - 1);
      return firstGivingWay(allButTheNewest, [&](const std::vector<DisplayId>& without,
                                                 const Placed& placed, Holding holding) {
        return holdsUpAll(screen, present, without, joined, placed, holding);
      });
    };
    // Else, where an older place given by hand, whether it holds or not, leaves the newest that
    // holds nothing up held up by nothing, the older gives way, as it does where the two overlap:
    // the newer place wins. Of those that would let it stand, the oldest gives way first.
    const DisplayId newest = *std::ranges::max_element(adrift, {}, orderOf);
    const auto lettingTheNewestStand = [&] {
      std::vector<DisplayId> older;
      std::ranges::copy_if(byAge, std::back_inserter(older),
                           [&](DisplayId display) { return orderOf(display) < orderOf(newest); });
      return firstGivingWay(
          older, [&](const std::vector<DisplayId>& without, const Placed& placed, Holding holding) {
            return isSupported(newest, screen, present, without, placed, holding);
          });
    };
    // Failing that, the oldest that holds up no place given that stands, touching it alone: that
    // one would fall with it, though the user may have put it there last.
    const auto holdingNothingUp = [&]() -> std::optional<DisplayId> {
      for (const DisplayId display : byAge) {
        if (std::ranges::count(adrift, display) == 0) continue;
        const PixelRect chosen = *chosenPlace(display, screen);
        const bool holdsUp = std::ranges::any_of(held, [&](DisplayId other) {
          if (std::ranges::count(adrift, other) > 0) return false;
          const PixelRect given = *chosenPlace(other, screen);
          return given.touches(chosen) &&
                 std::ranges::none_of(adriftRects, [&](const PixelRect& rect) {
                   return rect != chosen && rect != given && rect.touches(given);
                 });
        });
        if (!holdsUp) return display;
      }
      return std::nullopt;
    };
    auto givingWay = lettingAllStand();
    if (!givingWay) givingWay = lettingTheNewestStand();
    if (!givingWay) givingWay = holdingNothingUp();
    std::erase(held, givingWay.value_or(*std::ranges::min_element(adrift, {}, orderOf)));
  }
}

bool DesktopArrangement::isSoundIn(const Placed& placed, Holding holding, int slack) {
  // One whose place given by hand gave way closes up where that lets another place given by hand
  // stand on it, as long as every display stays joined, if not on its sides.
  return holding != Holding::closingUp || faultsOf(placed, slack).first == 0;
}

std::optional<DesktopArrangement::Placed> DesktopArrangement::standingAsideForAnOverlap(
    const Screen& screen, const std::map<DisplayId, Extent>& present,
    const std::vector<DisplayId>& held, const std::vector<DisplayId>& joined,
    const std::map<DisplayId, PixelRect>& standing) const {
  const int slack = slackOf(screen.scale);
  const std::map<std::string, PixelRect> places = placesInPixels(screen);
  // The saved place of one that stands where no place given by hand holds it.
  const auto placeOf = [&](DisplayId display) -> std::optional<PixelRect> {
    const auto member = members_.find(display);
    if (member == members_.end() || std::ranges::count(held, display) > 0) return std::nullopt;
    const auto place = places.find(member->second.key);
    if (place == places.end()) return std::nullopt;
    return place->second;
  };
  // Those whose places another present display's overlaps, by key: neither the ids nor the order
  // of arrival may decide. Those at their places first: one already pushed off its place stands
  // aside only where none of those can.
  std::vector<std::tuple<bool, std::string, DisplayId>> candidates;
  for (const auto& [display, rect] : standing) {
    const auto place = placeOf(display);
    if (!place) continue;
    const bool isAtItsPlace = isAt(rect, *place, slack);
    // One off its place stands aside only for one that stands at its own there.
    const bool overlapsAnother = std::ranges::any_of(standing, [&](const auto& other) {
      const auto otherPlace = placeOf(other.first);
      return other.first != display && otherPlace && otherPlace->overlaps(*place) &&
             (isAtItsPlace || isAt(other.second, *otherPlace, slack));
    });
    if (overlapsAnother) candidates.emplace_back(!isAtItsPlace, members_.at(display).key, display);
  }
  std::ranges::sort(candidates);
  for (const auto& [offItsPlace, key, display] : candidates) {
    const std::vector<DisplayId> yielding{display};
    for (const Holding holding : kHoldings) {
      Placed placed = placeWithPlaces(screen, present, held, {}, holding, yielding);
      if (holdsUpAll(screen, present, held, joined, placed, holding, yielding) &&
          isSoundIn(placed, holding, slack)) {
        return placed;
      }
    }
  }
  return std::nullopt;
}

bool DesktopArrangement::holdsUpAll(const Screen& screen,
                                    const std::map<DisplayId, Extent>& present,
                                    const std::vector<DisplayId>& held,
                                    const std::vector<DisplayId>& joined, const Placed& with,
                                    Holding holding, const std::vector<DisplayId>& yielding) const {
  return std::ranges::all_of(held, [&](DisplayId display) {
    return std::ranges::count(joined, display) == 0 ||
           isSupported(display, screen, present, held, with, holding, yielding);
  });
}

std::vector<DisplayId> DesktopArrangement::joinedBySavedPlaces(
    const Screen& screen, const std::vector<DisplayId>& held) const {
  std::vector<PixelRect> rects{screen.main};
  rects.insert(rects.end(), screen.others.begin(), screen.others.end());
  const std::size_t monitors = rects.size();
  std::map<std::string, DisplayId> heldByKey;
  for (const DisplayId display : held) heldByKey.emplace(members_.at(display).key, display);
  for (const auto& [key, place] : placesInPixels(screen)) {
    if (!heldByKey.contains(key)) rects.push_back(place);
  }
  for (const DisplayId display : held) rects.push_back(*chosenPlace(display, screen));
  const std::vector<bool> reached = joinedTo(rects, monitors, slackOf(screen.scale), true);
  std::vector<DisplayId> joined;
  for (std::size_t index = 0; index < held.size(); ++index) {
    if (reached[rects.size() - held.size() + index]) joined.push_back(held[index]);
  }
  return joined;
}

bool DesktopArrangement::isSupported(DisplayId display, const Screen& screen,
                                     const std::map<DisplayId, Extent>& present,
                                     const std::vector<DisplayId>& held, const Placed& with,
                                     Holding holding,
                                     const std::vector<DisplayId>& yielding) const {
  const PixelRect chosen = *chosenPlace(display, screen);
  const int slack = slackOf(screen.scale);
  // What it touches must stand there with it, joined to the monitors without its help, or the two
  // would hold each other up.
  std::vector<PixelRect> withoutIt = with.rects;
  std::ranges::replace(withoutIt, chosen, PixelRect{});
  const std::vector<bool> groundedWith = joinedTo(withoutIt, with.monitors);
  // A display that stands at its own place, to the pixel, is where the user left it: what the user
  // puts against it stays, though without it that display would hang elsewhere and close up.
  const auto isAtItsPlaceAgainstIt = [&](const Standing& other) {
    return other.hold == Hold::savedPlace && other.now == other.place && chosen.touches(other.now);
  };
  for (std::size_t index = with.monitors; index < with.rects.size(); ++index) {
    if (groundedWith[index] && isAtItsPlaceAgainstIt(with.standing[index])) return true;
  }
  // Anything else must stand there without it too: where the others stand without it, those that
  // hung on it closing up as beyond any display that is missing. A display at a saved place
  // stands there only to within its rounding, and so meets the place given only that near; and
  // it must meet it to the pixel with it: one that cannot move the little to meet it holds up
  // nothing.
  std::map<DisplayId, Extent> others = present;
  // Its saved place is no longer where it stands, and holds up nothing either.
  std::vector<std::string> unsaved;
  leaveOut(display, others, unsaved);
  // Another place given by hand that touches nothing but this one stands on it alone: it would
  // not stand without it either, and leaves with it, rather than close up onto the room of what
  // holds this one up and push that aside, or leave its saved place for others to hang on.
  std::vector<DisplayId> othersHeld;
  for (const DisplayId other : held) {
    if (other == display) continue;
    const PixelRect given = *chosenPlace(other, screen);
    const bool standsOnItAlone =
        given.touches(chosen) && std::ranges::none_of(with.rects, [&](const PixelRect& rect) {
          return rect != chosen && rect != given && rect.touches(given);
        });
    if (standsOnItAlone) {
      leaveOut(other, others, unsaved);
    } else {
      othersHeld.push_back(other);
    }
  }
  const Placed without = placeWithPlaces(screen, others, othersHeld, unsaved, holding, yielding);
  // Joined to the user's monitors: a display that only hangs on one given by hand is no ground.
  const std::vector<bool> grounded = joinedTo(without.rects, without.monitors);
  const auto standsWith = [&](const PixelRect& rect) {
    for (std::size_t index = 0; index < with.rects.size(); ++index) {
      const PixelRect& other = with.rects[index];
      if (groundedWith[index] && isAt(other, rect, slack) && chosen.touches(other)) {
        return true;
      }
    }
    return false;
  };
  // A display at its own place, joined to the desktop there without it, holds it up where it stays
  // joined with it too, though through it: what makes room for the place given need not hold it.
  // Nothing overlaps, so where a display stands tells which of what stands it is; the end where
  // nothing stands there.
  const auto standingAt = [](const Placed& placed, const PixelRect& rect) {
    return static_cast<std::size_t>(std::ranges::find(placed.rects, rect) - placed.rects.begin());
  };
  const std::vector<bool> joinedWith = joinedTo(with.rects, with.monitors);
  for (std::size_t index = with.monitors; index < with.rects.size(); ++index) {
    const Standing& other = with.standing[index];
    if (!joinedWith[index] || !isAtItsPlaceAgainstIt(other)) continue;
    const std::size_t at = standingAt(without, other.now);
    if (at < without.rects.size() && grounded[at]) return true;
  }
  // One that it pushes aside, joined to the desktop without its help, holds it up as well where
  // without it that display would stand at its own place: it stands aside for it.
  for (const auto& [other, rect] : with.displays) {
    const std::size_t index = standingAt(with, rect);
    const auto alone = without.displays.find(other);
    if (!groundedWith[index] || with.standing[index].hold != Hold::savedPlace ||
        !chosen.touches(rect) || alone == without.displays.end()) {
      continue;
    }
    const Standing& there = without.standing[standingAt(without, alone->second)];
    if (there.now == there.place) return true;
  }
  for (std::size_t index = 0; index < without.rects.size(); ++index) {
    const PixelRect& rect = without.rects[index];
    // A monitor, or another place given by hand, stands to the pixel as this one does.
    const bool isRounded = without.standing[index].hold == Hold::savedPlace;
    if (grounded[index] && chosen.touches(rect, isRounded ? slack : 0) && standsWith(rect)) {
      return true;
    }
  }
  return false;
}

DesktopArrangement::Placed DesktopArrangement::placeWithPlaces(
    const Screen& screen, const std::map<DisplayId, Extent>& present,
    const std::vector<DisplayId>& held, const std::vector<std::string>& unsaved, Holding holding,
    const std::vector<DisplayId>& yielding) const {
  std::vector<Node> nodes{{.saved = screen.main, .isFixed = true}};
  for (const PixelRect& other : screen.others) nodes.push_back({.saved = other, .isFixed = true});
  // The first display of a key owns its place; a second one of the same device has none.
  static const Member kNone;
  const auto memberOf = [&](DisplayId display) -> const Member& {
    const auto member = members_.find(display);
    return member == members_.end() ? kNone : member->second;
  };
  std::map<std::string, DisplayId> presentByKey;
  for (const auto& [display, extent] : present)
    presentByKey.emplace(memberOf(display).key, display);
  Placed placed;
  // By key, as the saved places are: ties between places go by the order of the nodes, and
  // neither the ids nor the order of arrival may decide.
  std::vector<DisplayId> byKey;
  byKey.reserve(present.size());
  for (const auto& [display, extent] : present) byKey.push_back(display);
  std::ranges::sort(byKey, {}, [&](DisplayId display) {
    const Member& member = memberOf(display);
    return std::pair<const std::string&, std::uint64_t>(member.key, member.arrival);
  });
  for (const DisplayId display : byKey) {
    const Extent extent = present.at(display);
    const std::string& key = memberOf(display).key;
    const bool ownsPlace = places_.contains(key) && presentByKey.at(key) == display;
    if (const auto chosen = chosenPlace(display, screen)) {
      const bool isHeld = std::ranges::count(held, display) > 0;
      const bool isAtItsSize = chosen->width == extent.width && chosen->height == extent.height;
      nodes.push_back({.saved = *chosen,
                       .present = extent,
                       .isFixed = isHeld,
                       .gaveWay = isAtItsSize && !isHeld,
                       .display = display});
    } else if (!ownsPlace) {
      placed.placeless.push_back(display);
    }
  }
  std::ranges::sort(placed.placeless, {},
                    [&](DisplayId display) { return memberOf(display).arrival; });
  for (const auto& [key, place] : places_) {
    const auto owner = presentByKey.find(key);
    if (std::ranges::count(unsaved, key) > 0) continue;
    if (owner == presentByKey.end()) {
      nodes.push_back({.saved = inPixels(place, screen)});
    } else if (!chosenPlace(owner->second, screen)) {
      nodes.push_back({.saved = inPixels(place, screen),
                       .present = present.at(owner->second),
                       .display = owner->second});
    }
  }

  placed.rects.push_back(screen.main);
  placed.rects.insert(placed.rects.end(), screen.others.begin(), screen.others.end());
  placed.monitors = placed.rects.size();
  for (const PixelRect& rect : placed.rects) {
    placed.standing.push_back({rect, rect, false, Hold::monitor});
  }
  const int slack = slackOf(screen.scale);
  std::vector<bool> away(nodes.size());
  for (std::size_t index = 0; index < nodes.size(); ++index) {
    const Node& node = nodes[index];
    away[index] = isAway(nodes, index, slack) ||
                  (node.present && !node.isFixed && std::ranges::count(yielding, node.display) > 0);
  }
  std::vector<PixelRect> places;
  places.reserve(nodes.size());
  for (const Node& node : nodes) places.push_back(node.saved);
  // Which pieces the user set apart is for the places to say, those left out here as well: where
  // the others would stand without a display, one that the user put against it stays joined.
  std::vector<PixelRect> allPlaces = places;
  for (const std::string& key : unsaved) {
    if (const auto place = placeInPixels(key, screen)) allPlaces.push_back(*place);
  }
  const std::vector<bool> isJoinedInPlaces = joinedTo(allPlaces, placed.monitors, slack, true);
  // A place given by hand that the places join to the desktop, but that without one other's place
  // and those of missing displays and of those that cannot stand at their places, which hold up
  // nothing that stands there, would float: hanging on it, the one that gave way would stay where
  // the two hold each other up.
  std::vector<PixelRect> standingPlaces;
  std::vector<std::optional<bool>> leaning;
  const auto isHeldUpOnlyBy = [&](std::size_t given, std::size_t node) {
    if (!isJoinedInPlaces[given]) return false;
    if (standingPlaces.empty()) {
      standingPlaces = places;
      for (std::size_t other = 0; other < nodes.size(); ++other) {
        if ((!nodes[other].isFixed && !nodes[other].present) || away[other]) {
          standingPlaces[other] = PixelRect{};
        }
      }
      leaning.resize(nodes.size() * nodes.size());
    }
    std::optional<bool>& known = leaning[given * nodes.size() + node];
    if (!known) {
      std::vector<PixelRect> without = standingPlaces;
      without[node] = PixelRect{};
      known = !joinedTo(without, placed.monitors, slack, true)[given];
    }
    return *known;
  };
  // Where the displays would stand had the user put none of those held by hand, asked only where
  // one weighs the places given that a spot would hold up: where the user put them against it.
  // Those places are saved too, and a display whose place has come to meet one of them hangs on it.
  std::optional<Placed> unheld;
  const auto standsUnheld = [&](DisplayId display) -> std::optional<PixelRect> {
    if (!unheld) {
      std::map<DisplayId, Extent> others = present;
      std::vector<std::string> withoutTheirs = unsaved;
      for (const DisplayId given : held) leaveOut(given, others, withoutTheirs);
      unheld = placeWithPlaces(screen, others, {}, withoutTheirs, Holding::none, yielding);
    }
    const auto found = unheld->displays.find(display);
    if (found == unheld->displays.end()) return std::nullopt;
    return found->second;
  };
  const std::vector<std::size_t> grown = growTree(
      nodes, away, slack, holding == Holding::closingUp ? std::function(isHeldUpOnlyBy) : nullptr);
  // Displays that hang on the desktop through present ones come first, at their places; then those
  // that close up beyond a missing one, which must not take the place of one that is present.
  const auto isWhole = [&](std::size_t index) {
    for (std::optional<std::size_t> at = index; at; at = nodes[*at].parent) {
      if (!nodes[*at].isFixed && !nodes[*at].present) return false;
    }
    return true;
  };
  std::vector<std::size_t> whole;
  std::ranges::copy_if(grown, std::back_inserter(whole), isWhole);
  // A display that cannot stand at its place, at another size than that or under a monitor, and
  // what hangs on it, stand after those joined to the desktop: its place says nothing of where it
  // has room, and it must not push one that can stand at its own place off it. So does one whose
  // place given by hand gave way and meets no other place: the user put it against something that
  // has gone from there since, and the room that it would take back may hold up places given
  // later.
  const auto meetsNoPlace = [&](std::size_t index) {
    return std::ranges::none_of(
        places, [&](const PixelRect& other) { return other.touches(places[index], slack); });
  };
  const auto isOrHangsOnOneAway = [&](std::size_t index) {
    for (std::optional<std::size_t> at = index; at && !nodes[*at].isFixed; at = nodes[*at].parent) {
      if (away[*at] || (nodes[*at].gaveWay && meetsNoPlace(*at))) return true;
    }
    return false;
  };
  // One set apart finds room around them, as it does around those that close up: it goes after
  // them all, unless one of them hangs on it, for it may stand wherever it is clear, and one of
  // them may have nowhere else to hold up what the user put against it.
  std::vector<bool> isLater(nodes.size());
  std::vector<bool> carriesOneLater(nodes.size());
  for (const std::size_t index : whole) {
    if (nodes[index].isFixed || !isOrHangsOnOneAway(index)) continue;
    isLater[index] = true;
    for (std::optional<std::size_t> at = nodes[index].parent; at; at = nodes[*at].parent) {
      carriesOneLater[*at] = true;
    }
  }
  const auto laterness = [&](std::size_t index) {
    if (isLater[index]) return 1;
    return nodes[index].isFixed || isJoinedInPlaces[index] || carriesOneLater[index] ? 0 : 2;
  };
  if (std::ranges::count(isLater, true) > 0) {
    std::vector<std::size_t> ordered;
    ordered.reserve(whole.size());
    for (const int rank : {0, 1, 2}) {
      std::ranges::copy_if(whole, std::back_inserter(ordered),
                           [&](std::size_t index) { return laterness(index) == rank; });
    }
    whole = std::move(ordered);
  }
  // Of those that close up, the ones that the user joined to the desktop go first: they must stay
  // joined, and one set apart can find room around them. Then the one whose place lies nearest to
  // what it closes up to, once that one stands: closing up keeps which of them is nearer.
  const auto anchorOf = [&](std::size_t index) {
    std::size_t anchor = *nodes[index].parent;
    while (!nodes[anchor].isFixed && !nodes[anchor].present) anchor = *nodes[anchor].parent;
    return anchor;
  };
  std::vector<std::size_t> open;
  std::ranges::copy_if(grown, std::back_inserter(open),
                       [&](std::size_t index) { return nodes[index].present && !isWhole(index); });
  std::vector<std::size_t> closing;
  while (!open.empty()) {
    std::optional<std::tuple<bool, long long, std::size_t>> best;
    for (std::size_t position = 0; position < open.size(); ++position) {
      const std::size_t index = open[position];
      const std::size_t anchor = anchorOf(index);
      if (std::ranges::count(open, anchor) > 0) continue;
      const long long cost = relationOf(nodes[index].saved, nodes[anchor].saved, slack).cost;
      const std::tuple rank{!isJoinedInPlaces[index], cost, position};
      if (!best || rank < *best) best = rank;
    }
    closing.push_back(open[std::get<2>(*best)]);
    open.erase(open.begin() + static_cast<std::ptrdiff_t>(std::get<2>(*best)));
  }
  // For each node, the present displays that hang on it through present ones only, and so move
  // with it, as they would stand with it at its place: each at its own, but against the one it
  // hangs on to the pixel where their places meet only to within the rounding of whole points, as
  // it will stand when it hangs on that one. The same in every order of closing up.
  const auto withLeaderAtItsPlace = [&](const auto& self, std::size_t index,
                                        std::size_t leader) -> PixelRect {
    const Node& node = nodes[index];
    if (index == leader) return node.saved;
    const std::size_t parent = *node.parent;
    const PixelRect parentAt = self(self, parent, leader);
    const PixelRect rect = followingAnchor(node, nodes[parent], parentAt);
    if (node.relation.gap != 0 || node.relation.facing <= 0) return rect;
    const PixelRect met = against(rect, node.relation.side, parentAt);
    const bool isRounding = std::abs(met.x - rect.x) + std::abs(met.y - rect.y) <= slack;
    return isRounding ? met : rect;
  };
  std::vector<std::vector<Standing>> followersOf(nodes.size());
  for (std::size_t other = 0; other < nodes.size(); ++other) {
    const Node& follower = nodes[other];
    if (!follower.present || follower.isFixed) continue;
    for (std::optional<std::size_t> at = follower.parent; at; at = nodes[*at].parent) {
      followersOf[*at].push_back({withLeaderAtItsPlace(withLeaderAtItsPlace, other, *at),
                                  follower.saved, !isJoinedInPlaces[other]});
      if (!nodes[*at].present || nodes[*at].isFixed) break;
    }
  }
  const Weighing weighing{
      .holdsGiven = holding == Holding::given || holding == Holding::givenAside ||
                    holding == Holding::givenOffSides,
      .standsAside = holding == Holding::givenAside || holding == Holding::givenOffSides,
      .leavesSides = holding == Holding::givenOffSides};
  const auto placeInOrder = [&](const std::vector<std::size_t>& closingOrder) {
    Placed result = placed;
    std::vector<DisplayId> ids(result.rects.size());
    std::vector<bool> movable(result.rects.size());
    std::vector<std::optional<PixelRect>> standing(nodes.size());
    std::vector<std::size_t> order = whole;
    order.insert(order.end(), closingOrder.begin(), closingOrder.end());
    // The places of those still to stand that hold up a place given by hand at their own: joined
    // to the desktop through present ones, hanging on one that stands at its own place or will,
    // and clear of what stands and of the places of those before them that will stand at theirs.
    // One off its own place leaves them free where it can.
    const auto reservedAfter = [&](std::size_t position) {
      std::vector<bool> atItsPlace(nodes.size());
      for (std::size_t index = 0; index < nodes.size(); ++index) {
        atItsPlace[index] = standing[index] && liesAt(*standing[index], nodes[index].saved, slack);
      }
      std::vector<Standing> reserved;
      // Where those still to stand at their places will stand, holding a place given up or not.
      std::vector<PixelRect> taken;
      for (std::size_t later = position + 1; later < whole.size(); ++later) {
        const std::size_t index = order[later];
        const Node& next = nodes[index];
        if (!next.present || next.isFixed || away[index] || !atItsPlace[*next.parent]) continue;
        const PixelRect place{next.saved.x, next.saved.y, next.present->width,
                              next.present->height};
        if (overlapsAny(place, result.rects) || overlapsAny(place, taken)) continue;
        atItsPlace[index] = true;
        taken.push_back(place);
        const bool holdsUpAGivenPlace =
            std::ranges::any_of(result.standing, [&](const Standing& other) {
              return other.hold == Hold::givenPlace && other.now.touches(place);
            });
        if (holdsUpAGivenPlace) reserved.push_back({place, place, !isJoinedInPlaces[index]});
      }
      return reserved;
    };
    for (std::size_t position = 0; position < order.size(); ++position) {
      const std::size_t index = order[position];
      const Node& node = nodes[index];
      if (node.isFixed) standing[index] = node.saved;
      if (!node.present) continue;
      PixelRect rect = node.saved;
      if (!node.isFixed) {
        std::size_t anchor = *node.parent;
        while (!standing[anchor]) anchor = *nodes[anchor].parent;
        const PixelRect& anchorNow = *standing[anchor];
        const auto relation = anchor == *node.parent
                                  ? node.relation
                                  : relationToAncestor(nodes, index, anchor, slack);
        // One set apart whose place meets a display that cannot stand at its own, to within the
        // rounding of whole points, was put against where that one stands, not against its place:
        // it stays at its place while that meets it.
        const auto besideOneAway = [&]() -> std::optional<PixelRect> {
          const PixelRect atItsPlace{node.saved.x, node.saved.y, node.present->width,
                                     node.present->height};
          // Those that it meets so are no piece set apart from it either.
          std::vector<Standing> others;
          std::vector<PixelRect> metAway;
          for (const Standing& other : result.standing) {
            if (other.hold == Hold::savedPlace && other.now.touches(atItsPlace, slack) &&
                cannotStandAtItsPlace(other.now, other.place, result.standing, slack)) {
              metAway.push_back(other.now);
            } else {
              others.push_back(other);
            }
          }
          if (metAway.empty()) return std::nullopt;
          const auto fits = [&](const PixelRect& at) {
            return !overlapsAny(at, result.rects) &&
                   !touchesAPieceApart(others, at, node.saved, !isJoinedInPlaces[index], slack) &&
                   keepsSidesOf(result.standing, at, node.saved, slack) &&
                   followersFit(followersOf[index], at, node.saved, result.rects, result.standing,
                                slack);
          };
          if (!fits(atItsPlace)) return std::nullopt;
          // A place in whole points meets such a one only to within its rounding: it moves the
          // little to meet it to the pixel, where it finds room there.
          for (const PixelRect& other : metAway) {
            const auto met = meetingToThePixel(atItsPlace, other, slack);
            if (met && keepsWhatItMeets(atItsPlace, *met, result.rects) && fits(*met)) return met;
          }
          return atItsPlace;
        };
        // One set apart that cannot stand at its place may yet hold up places given by hand that
        // nothing else joins to the desktop: where only that joins more of them, it stands
        // against what is joined, as one that closes up onto the main monitor would.
        const auto holdingUp = [&](const PixelRect& apart) {
          // It may not carry a piece set apart that hangs on it onto the desktop.
          const auto isApart = [](const Standing& follower) { return follower.isApart; };
          if (!weighing.leavesSides || !away[index] ||
              std::ranges::any_of(followersOf[index], isApart)) {
            return apart;
          }
          const auto givenJoinedWith = [&](const PixelRect& at) {
            std::vector<PixelRect> rects = result.rects;
            rects.push_back(at);
            const std::vector<bool> joined = joinedTo(rects, result.monitors);
            int given = 0;
            for (std::size_t other = 0; other < result.standing.size(); ++other) {
              if (joined[other] && result.standing[other].hold == Hold::givenPlace) ++given;
            }
            return given;
          };
          const PixelRect& main = result.rects.front();
          const Side side = relationOf(apart, main, slack).side;
          const PixelRect spot =
              clearOf(against(apart, side, main), side, main, result.rects, result.standing,
                      node.saved, false, slack, weighing, followersOf[index],
                      [&] { return standsUnheld(node.display); });
          return givenJoinedWith(spot) > givenJoinedWith(apart) ? spot : apart;
        };
        if (!relation) {
          // It stays where its place is, unless that leaves it off a side of one that closed up.
          const auto kept = besideOneAway();
          rect = holdingUp(kept ? *kept
                                : apartOf(followingAnchor(node, nodes[anchor], anchorNow),
                                          node.relation.side, node.relation.gap, result.rects,
                                          result.standing, result.monitors, node.saved,
                                          !isJoinedInPlaces[index], slack, followersOf[index]));
        } else if (relation->gap == 0 && relation->facing > 0) {
          const PixelRect beside = besideAnchor(node, nodes[anchor], anchorNow, *relation);
          const PixelRect atItsPlace{node.saved.x, node.saved.y, beside.width, beside.height};
          const auto isRoundedFromItsPlace = [&](const PixelRect& at) {
            return liesAt(at, atItsPlace, slack);
          };
          // Whether it can stay at its place: clear there, on its sides, off the pieces set apart
          // from its own and, where it must be, joined to the desktop.
          const auto canStayAtItsPlace = [&](bool mustBeJoined) {
            return !overlapsAny(atItsPlace, result.rects) &&
                   (!mustBeJoined || isJoinedWith(atItsPlace, result.rects, result.monitors, 0)) &&
                   !touchesAPieceApart(result.standing, atItsPlace, node.saved,
                                       !isJoinedInPlaces[index], slack) &&
                   keepsSidesOf(result.standing, atItsPlace, node.saved, slack);
          };
          // Meeting what it hangs on to the pixel, it may come against a piece set apart from its
          // own that its place, to within the rounding, keeps off: it stays at its place there, as
          // long as that keeps it joined to the desktop where the user joined it.
          const bool meetsAPieceApart = isRoundedFromItsPlace(beside) &&
                                        touchesAPieceApart(result.standing, beside, node.saved,
                                                           !isJoinedInPlaces[index], slack) &&
                                        canStayAtItsPlace(isJoinedInPlaces[index]);
          rect = meetsAPieceApart
                     ? atItsPlace
                     : meetingGivenPlaces(
                           clearOfSparing(
                               beside, relation->side, anchorNow, result.rects, result.standing,
                               node.saved, !isJoinedInPlaces[index], slack, weighing,
                               followersOf[index], [&] { return standsUnheld(node.display); },
                               reservedAfter(position)),
                           result, node.saved, !isJoinedInPlaces[index], slack);
          // Meeting what it hangs on to the pixel, a place in whole points moves by its rounding;
          // not where that takes it off something that it meets at its place, as long as it is
          // joined to the desktop there.
          if (isRoundedFromItsPlace(rect) && !keepsWhatItMeets(atItsPlace, rect, result.rects) &&
              canStayAtItsPlace(true)) {
            rect = atItsPlace;
          }
          // Nor where that leaves no room to one that hangs on it and would stand at its own place
          // with it at its own, as long as it is joined to the desktop there, through such ones at
          // their places if need be.
          if (isRoundedFromItsPlace(rect) && rect != atItsPlace && canStayAtItsPlace(false)) {
            std::vector<Standing> atTheirPlaces = followersOf[index];
            std::erase_if(atTheirPlaces, [&](const Standing& follower) {
              return cannotStandAtItsPlace(follower.now, follower.place, result.standing, slack);
            });
            if (!followersFit(atTheirPlaces, rect, node.saved, result.rects, result.standing,
                              slack) &&
                followersFit(atTheirPlaces, atItsPlace, node.saved, result.rects, result.standing,
                             slack)) {
              std::vector<PixelRect> with = result.rects;
              for (const Standing& follower : atTheirPlaces) with.push_back(follower.place);
              if (isJoinedWith(atItsPlace, with, result.monitors, 0)) rect = atItsPlace;
            }
          }
          // Those that hang on it may need one that closes up to stand off what it closes up to,
          // joined through one of them.
          const std::vector<Standing> followers =
              anchor == *node.parent ? std::vector<Standing>{} : followersOf[index];
          if (!followersFit(followers, rect, node.saved, result.rects, result.standing, slack)) {
            // Where none leaves them room as they stand, those that meet it may slide along
            // their sides of it.
            auto withRoom =
                withRoomForFollowers(rect, node.saved, followers, result.rects, result.monitors,
                                     result.standing, !isJoinedInPlaces[index], slack);
            if (!withRoom) {
              withRoom =
                  withRoomForFollowers(rect, node.saved, followers, result.rects, result.monitors,
                                       result.standing, !isJoinedInPlaces[index], slack, true);
            }
            rect = withRoom.value_or(rect);
          }
        } else {
          // One that only meets a corner stands apart too, and keeps a pixel from what it passes.
          const auto kept = besideOneAway();
          rect = holdingUp(kept ? *kept
                                : apartOf(besideAnchor(node, nodes[anchor], anchorNow, *relation),
                                          relation->side, std::max(relation->gap, 1), result.rects,
                                          result.standing, result.monitors, node.saved,
                                          !isJoinedInPlaces[index], slack, followersOf[index]));
        }
        standing[index] = rect;
      }
      result.rects.push_back(rect);
      result.standing.push_back({rect, node.saved, !isJoinedInPlaces[index],
                                 node.isFixed ? Hold::givenPlace : Hold::savedPlace});
      result.displays[node.display] = rect;
      ids.push_back(node.display);
      // One that moved off its place, though it could stand there; a place given by hand that
      // holds stands where it is.
      movable.push_back(!away[index] && !liesAt(rect, node.saved, slack));
    }
    reseatOffSides(result, ids, movable, slack);
    return result;
  };
  Placed best = placeInOrder(closing);
  // Closing up one after another can leave one that comes later no place on its sides, where
  // another order leaves every display on its sides; then the first such order, or else the one
  // that leaves the fewest off them. Beyond four that close up at once, 24 orders, the order stays
  // as it is: each order is a whole arrangement, and the desktop waits for them.
  constexpr std::size_t kMostReordered = 4;
  if (closing.size() < 2 || closing.size() > kMostReordered) return best;
  std::pair<int, int> fewest = faultsOf(best, slack);
  std::vector<std::size_t> positions(closing.size());
  std::iota(positions.begin(), positions.end(), std::size_t{0});
  while (fewest != std::pair(0, 0) && std::ranges::next_permutation(positions).found) {
    std::vector<std::size_t> order(positions.size());
    std::ranges::transform(positions, order.begin(),
                           [&](std::size_t position) { return closing[position]; });
    // What one closes up to stands before it.
    const bool isSound = std::ranges::all_of(order, [&](std::size_t index) {
      const auto anchor = std::ranges::find(order, anchorOf(index));
      return anchor == order.end() || anchor < std::ranges::find(order, index);
    });
    if (!isSound) continue;
    Placed other = placeInOrder(order);
    if (const std::pair<int, int> faults = faultsOf(other, slack); faults < fewest) {
      fewest = faults;
      best = std::move(other);
    }
  }
  return best;
}

void DesktopArrangement::placeNewcomers(const Screen& screen,
                                        const std::map<DisplayId, Extent>& present,
                                        Placed& placed) const {
  // The user's monitors first, as in `placed.rects`.
  std::vector<PixelRect> savedPlaces(
      placed.rects.begin(), placed.rects.begin() + static_cast<std::ptrdiff_t>(placed.monitors));
  for (const auto& [key, place] : placesInPixels(screen)) savedPlaces.push_back(place);
  const int slack = slackOf(screen.scale);
  // What stands at its own place, saved or given, at its size there; rightmost first.
  std::vector<PixelRect> settled;
  for (const Standing& standing : placed.standing) {
    if (standing.now == standing.place) settled.push_back(standing.now);
  }
  std::ranges::sort(settled, std::ranges::greater{},
                    [](const PixelRect& rect) { return std::pair(rect.right(), -rect.y); });
  for (const DisplayId display : placed.placeless) {
    const Extent extent = present.at(display);
    const auto beside = [&](const PixelRect& rect, Side side) {
      const PixelRect start{rect.x, rect.y, extent.width, extent.height};
      return slideClear(against(start, side, rect), side, placed.rects);
    };
    // Right of all the others. Beside a display that stands in for a missing one, or at another
    // size than its place, the place would mean another once saved, and the display would move;
    // on the place of a missing display, that display could not come back to it; and where only a
    // display that stands in for another holds it up, it would float once that one is back. So
    // then beside one that stands at its own place, on the first side where none of that happens:
    // out past what is in the way, or else along that side. Failing that, beside one that stands
    // elsewhere, such as a turned display whose place still has an edge where it stands.
    std::vector<PixelRect> candidates{
        beside(*std::ranges::max_element(placed.rects, {}, &PixelRect::right), Side::right)};
    constexpr std::array kSides{Side::right, Side::below, Side::above, Side::left};
    const auto addSide = [&](const PixelRect& rect, Side side) {
      candidates.push_back(beside(rect, side));
      std::ranges::copy(alongEdge(rect, side, extent, placed.rects),
                        std::back_inserter(candidates));
    };
    for (const Side side : kSides) {
      for (const PixelRect& rect : settled) addSide(rect, side);
    }
    for (const Side side : kSides) {
      for (const Standing& standing : placed.standing) {
        if (standing.now != standing.place) addSide(standing.now, side);
      }
    }
    const bool isSaved = willBeSaved(display);
    const auto staysThere = [&](bool joinsThePlaces) {
      return [&, joinsThePlaces](const PixelRect& rect) {
        // Only a pixel or two from another, it would meet it once saved, and the pointer could not
        // cross.
        const auto nearlyMeets = [&](const PixelRect& other) {
          return rect.touches(other, slack) && !rect.touches(other);
        };
        return !overlapsAny(rect, savedPlaces) && !overlapsAny(rect, placed.rects) &&
               std::ranges::none_of(placed.rects, nearlyMeets) &&
               isJoinedWith(rect, placed.rects, placed.monitors, 0) &&
               (!isSaved || !joinsThePlaces ||
                isJoinedWith(rect, savedPlaces, placed.monitors, slack)) &&
               staysOnceSaved(display, rect, screen, present, placed);
      };
    };
    // Against an edge off the grid of points, a spot would lie a pixel or two from that edge once
    // saved: where no spot stays, the same spots clear of such an edge by more than the rounding.
    const auto clearOfTheirEdges = [&] {
      std::vector<PixelRect> clear;
      for (const PixelRect& candidate : candidates) {
        for (const PixelRect& other : placed.rects) {
          if (!candidate.touches(other)) continue;
          for (int away = slack + 1; away <= 2 * slack + 1; ++away) {
            PixelRect moved = candidate;
            if (candidate.right() == other.x) {
              moved.x -= away;
            } else if (candidate.x == other.right()) {
              moved.x += away;
            } else if (candidate.bottom() == other.y) {
              moved.y -= away;
            } else {
              moved.y += away;
            }
            clear.push_back(moved);
          }
        }
      }
      return clear;
    };
    // Where no such spot joins its place to the saved ones, one that saving keeps is still better
    // than one that moves once saved.
    const auto firstStaying = [&](const std::vector<PixelRect>& spots,
                                  bool joinsThePlaces) -> std::optional<PixelRect> {
      const auto spot = std::ranges::find_if(spots, staysThere(joinsThePlaces));
      return spot == spots.end() ? std::nullopt : std::optional(*spot);
    };
    std::optional<PixelRect> staying = firstStaying(candidates, true);
    if (!staying) staying = firstStaying(candidates, false);
    if (!staying && slack > 0) {
      const std::vector<PixelRect> clear = clearOfTheirEdges();
      staying = firstStaying(clear, true);
      if (!staying) staying = firstStaying(clear, false);
    }
    const PixelRect rect = staying.value_or(candidates.front());
    placed.rects.push_back(rect);
    placed.displays[display] = rect;
  }
}

bool DesktopArrangement::willBeSaved(DisplayId display) const {
  const auto member = members_.find(display);
  return member != members_.end() && !member->second.key.empty() &&
         !places_.contains(member->second.key);
}

bool DesktopArrangement::staysOnceSaved(DisplayId display, const PixelRect& rect,
                                        const Screen& screen,
                                        const std::map<DisplayId, Extent>& present,
                                        const Placed& placed) const {
  // Without a key of its own, the place is never saved.
  if (!willBeSaved(display)) return true;
  const auto member = members_.find(display);
  const auto points = [&](const PixelRect& pixels) {
    return Point{std::round((pixels.x - screen.main.x) / screen.scale),
                 std::round((pixels.y - screen.main.y) / screen.scale)};
  };
  std::map<std::string, Rect> places = places_;
  places[member->second.key] = {points(rect),
                                {rect.width / screen.scale, rect.height / screen.scale}};
  DesktopArrangement saved = *this;
  saved.rememberPlaces(std::move(places));
  const auto after = saved.arrange(screen, present);
  const bool othersStay = std::ranges::all_of(
      placed.displays, [&](const auto& entry) { return after.at(entry.first) == entry.second; });
  return othersStay && points(after.at(display)) == points(rect);
}

}  // namespace tessary
