/*
 * Saves a display's origin and size, with the side of the main display it lay on, and derives an
 * origin from that record when the display returns. An unchanged size gets its old origin back; a
 * changed one slides along the same edge of the main display, or else is remapped against the
 * other displays. A display that is being resized also has its result tested for overlap and
 * contact. Y grows downwards, and edges count as touching only when their coordinates are exactly
 * equal. Each save ends by handing all readable places to Displays.
 */
#include "display/DisplayArrangement.h"

#include <algorithm>
#include <array>

#include "platform/UserDefaults.h"

namespace tessary {

namespace {

using Side = DisplayArrangement::Side;

// Left and right come first: they win over above and below where a corner touches both.
constexpr std::array kSides{Side::left, Side::right, Side::above, Side::below};

// One contact between a rectangle and `display`: the edge it lies on and the length shared along
// that edge, which is zero at a corner.
struct Attachment {
  Side side;
  Rect display;
  double overlap;
};

constexpr std::string_view kStoragePrefix = "displayOrigin.";

std::string storageKey(const std::string& device) { return std::string(kStoragePrefix) + device; }

bool isBeside(Side side) { return side == Side::left || side == Side::right; }

// Positive is the shared length, zero means the ends just meet, and negative is the gap: 0 to 100
// against 150 to 200 gives 100 - 150 = -50.
double overlapX(const Rect& a, const Rect& b) {
  return std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
}

double overlapY(const Rect& a, const Rect& b) {
  return std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
}

// Compares the two edge lines only. A rectangle further along the same line passes too, so a
// caller that needs real contact must test the overlap as well, as bestAttachment() does.
bool liesOn(Side side, const Rect& rect, const Rect& reference) {
  switch (side) {
    case Side::left:
      return rect.maxX() == reference.minX();
    case Side::right:
      return rect.minX() == reference.maxX();
    case Side::above:
      return rect.maxY() == reference.minY();
    case Side::below:
      return rect.minY() == reference.maxY();
  }
  return false;
}

/// Slides `start` as little as it takes for `length` to share `overlap` with the edge from `low`
/// to `high`.
double slideAlongEdge(double start, double length, double low, double high, double overlap) {
  // The length to keep cannot exceed the edge or the new size, and a negative overlap counts as a
  // corner contact. With length 400, an edge from 0 to 1000 and overlap 300, the start may run
  // from -100 to 700, so a start of 900 becomes 700 and still shares 300.
  const double keep = std::min({high - low, length, std::max(overlap, 0.0)});
  const double lower = low - length + keep;
  const double upper = high - keep;
  // std::clamp is undefined when its lower bound exceeds the upper one.
  return lower <= upper ? std::clamp(start, lower, upper) : start;
}

std::optional<Attachment> bestAttachment(const Rect& rect, std::span<const Rect> others) {
  // The longer contact wins, and at equal length left or right beats above or below.
  const auto rank = [](const Attachment& a) { return std::pair(a.overlap, isBeside(a.side)); };
  std::optional<Attachment> best;
  for (const Rect& other : others) {
    for (const Side side : kSides) {
      const Attachment contact{side, other,
                               isBeside(side) ? overlapY(rect, other) : overlapX(rect, other)};
      if (!liesOn(side, rect, other) || contact.overlap < 0) continue;
      // A strict comparison lets the earlier display in `others` win a full tie.
      if (!best || rank(contact) > rank(*best)) best = contact;
    }
  }
  return best;
}

}  // namespace

std::optional<DisplayArrangement::Placement> DisplayArrangement::load(
    const std::string& device) const {
  const auto stored = defaults_.get<UserDefaults::Integers>(storageKey(device));
  // Four numbers are a place without a side; the fifth, if there, is the side.
  if (!stored || stored->size() < 4 || stored->size() > 5) return std::nullopt;
  const auto at = [&](std::size_t index) { return static_cast<double>((*stored)[index]); };
  Placement placement{.rect = {{at(0), at(1)}, {at(2), at(3)}}};
  // A number that is no Side is dropped, and the rectangle still loads.
  if (stored->size() == 5 && stored->back() >= 0 && stored->back() < std::ssize(kSides)) {
    placement.side = static_cast<Side>(stored->back());
  }
  return placement;
}

void DisplayArrangement::save(Point origin, Size size, const std::string& device) const {
  UserDefaults::Integers stored;
  for (const double value : {origin.x, origin.y, size.width, size.height}) {
    stored.push_back(static_cast<std::int64_t>(value));
  }
  // Has to be read before set() replaces it. At a corner the earlier side is kept: a 400x300
  // display at (-400, -300) lies both left of and above a main display at (0, 0), and stays above
  // if it was saved so, where kSides alone would say left.
  const auto previous = load(device);
  if (const auto found = side({origin, size}, displays_.bounds(displays_.mainDisplay()),
                              previous ? previous->side : std::nullopt)) {
    stored.push_back(static_cast<std::int64_t>(*found));
  }
  defaults_.set(storageKey(device), std::move(stored));
  // Comes after set(), since share() reads the places back from the defaults.
  share();
}

void DisplayArrangement::share() const {
  std::map<std::string, Rect> places;
  for (const std::string& key : defaults_.keys(std::string(kStoragePrefix))) {
    const std::string device = key.substr(kStoragePrefix.size());
    if (const auto placement = load(device)) places[device] = placement->rect;
  }
  displays_.rememberPlaces(std::move(places));
}

std::optional<Point> DisplayArrangement::origin(Size size, const std::string& device,
                                                std::optional<DisplayId> resizing) const {
  const auto saved = load(device);
  if (!saved) return std::nullopt;
  std::vector<Rect> others;
  for (const DisplayId display : displays_.activeDisplays()) {
    // The display's own old bounds would count as an obstacle to its new ones. When `resizing` is
    // empty it equals no id, and every display is kept.
    if (display != resizing) others.push_back(displays_.bounds(display));
  }
  const auto current = resizing ? std::optional(displays_.bounds(*resizing)) : std::nullopt;
  return origin(size, *saved, displays_.bounds(displays_.mainDisplay()), others, current);
}

Point DisplayArrangement::origin(Size size, const Placement& saved, const Rect& main,
                                 std::span<const Rect> others, const std::optional<Rect>& current) {
  Point wanted = saved.rect.origin;
  if (saved.rect.size != size) {
    const auto mainSide = saved.side ? saved.side : inferredMainDisplaySide(saved.rect, main);
    wanted = mainSide ? origin(size, saved.rect, *mainSide, main)
                      : remappedOrigin(saved.rect, size, others);
  }
  // A display that does not exist yet has no `current` and takes the wanted place untested. For an
  // existing one the place is also tried from where it is now, but used only if it fits; otherwise
  // the wanted place stands.
  if (!current || others.empty() || fits({wanted, size}, others)) return wanted;
  const Point remapped = remappedOrigin(*current, size, others);
  return fits({remapped, size}, others) ? remapped : wanted;
}

Point DisplayArrangement::origin(Size size, const Rect& old, Side side, const Rect& reference) {
  if (isBeside(side)) {
    // On the left the origin depends on the new width: growing from 400 to 600 beside an edge at 0
    // moves x from -400 to -600, so that the right edge stays in contact.
    return {side == Side::left ? reference.minX() - size.width : reference.maxX(),
            slideAlongEdge(old.minY(), size.height, reference.minY(), reference.maxY(),
                           overlapY(old, reference))};
  }
  return {slideAlongEdge(old.minX(), size.width, reference.minX(), reference.maxX(),
                         overlapX(old, reference)),
          side == Side::above ? reference.minY() - size.height : reference.maxY()};
}

Point DisplayArrangement::remappedOrigin(const Rect& old, Size size, std::span<const Rect> others) {
  if (old.size == size) return old.origin;
  if (const auto best = bestAttachment(old, others)) {
    return origin(size, old, best->side, best->display);
  }
  return {old.minX() + (old.size.width - size.width) / 2,
          old.minY() + (old.size.height - size.height) / 2};
}

bool DisplayArrangement::fits(const Rect& rect, std::span<const Rect> others) {
  bool touches = others.empty();
  for (const Rect& other : others) {
    // Two rectangles overlap only if they do so on both axes, so the smaller value decides:
    // positive is an overlap, zero an edge or corner contact, negative a gap.
    const double least = std::min(overlapX(rect, other), overlapY(rect, other));
    if (least > 0) return false;
    if (least == 0) touches = true;
  }
  return touches;
}

std::optional<Side> DisplayArrangement::side(const Rect& rect, const Rect& reference,
                                             std::optional<Side> preferring) {
  if (preferring && liesOn(*preferring, rect, reference)) return preferring;
  for (const Side candidate : kSides) {
    if (liesOn(candidate, rect, reference)) return candidate;
  }
  return std::nullopt;
}

}  // namespace tessary
