/*
 * Tests DesktopArrangement, which decides where displays stand around the user's monitors, by
 * playing scripts of events on a simulated desktop. Desk holds the user's side of the state, feeds
 * events to the arrangement and then settles: arrange, save what counts as the user's place,
 * arrange again. After an event brokenRules() compares where the displays stand with that state,
 * and a rule bows out where the user's wishes cannot all be met. The table of scripts also pins
 * exact places; the random walk draws its events from the desk and relies on the rules alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/layout/DesktopArrangement.h"

namespace tessary {
namespace {

using Extent = DesktopArrangement::Extent;

// Its corner is the origin, so a saved place, which counts in points from that corner, turns into
// pixels by a multiplication and nothing else. The right edge at 1920 and the lower one at 1080
// are where many of the expected places below begin.
constexpr PixelRect kMain{0, 0, 1920, 1080};

// The key does three jobs: it is the word used in events, the name under which the arrangement is
// told of the display, and the key of its saved place. A display that leaves and returns is
// recognised by it.
struct Device {
  std::string_view key;
  /// Landscape, in points.
  Extent size;
};

// The sides are even numbers, so the scales used here give whole pixels: Phone's 844 by 390
// becomes 1266 by 585 at 1.5 and 1688 by 780 at 2. Whatever rounding the tests meet therefore
// comes from the places and not from the sizes.
constexpr std::array kDevices{Device{"Tab", {800, 600}}, Device{"Slate", {960, 600}},
                              Device{"Pad", {1024, 768}}, Device{"Phone", {844, 390}}};

/// The user's own monitors besides the main one, where they stand when plugged in. "Left" lies
/// off the grid of points at 1.5, as real monitors do; "Right" stands where ours go first.
struct Monitor {
  // Must differ from the device keys: apply() asks monitor() first whether "+Left" means a
  // monitor, and takes what is left for devices.
  std::string_view name;
  PixelRect rect;
};

// Each of them shares an edge with the main monitor: Left ends at x = 0, Above ends at y = 0 and
// Right begins at x = 1920. The search for joined places counts on that, as it takes the user's
// monitors for joined without asking.
constexpr std::array kMonitors{Monitor{"Left", {-1280, 0, 1280, 1024}},
                               Monitor{"Above", {0, -900, 1440, 900}},
                               Monitor{"Right", {1920, 0, 1680, 1050}}};

const Device& device(std::string_view key) {
  // There is no check for a key that is not found, so the key has to be one of kDevices.
  return *std::ranges::find(kDevices, key, &Device::key);
}

const Monitor* monitor(std::string_view name) {
  const auto found = std::ranges::find(kMonitors, name, &Monitor::name);
  // Null is an ordinary answer here and means that the word names no monitor. A group such as
  // "Tab+Pad" gives null too and goes on to be split into devices.
  return found == kMonitors.end() ? nullptr : &*found;
}

// Swapping twice gives back the first size, so two "~" events in a row restore a display exactly,
// and the saved size matches again.
Extent turned(Extent size) { return {size.height, size.width}; }

/// Which of `ours`, by key, hang together with the first of `monitors` through rects that touch.
std::map<std::string, bool> joinedToTheFirst(std::vector<PixelRect> monitors,
                                             const std::map<std::string, PixelRect>& ours,
                                             int slack = 0) {
  // The monitors lie at the front of rects and ours behind them in the order of the map's keys.
  // With two monitors, the display with the first key is at index 2, and the loop at the end reads
  // the results back in that same order.
  const std::size_t monitorCount = monitors.size();
  std::vector<PixelRect> rects = std::move(monitors);
  for (const auto& [key, rect] : ours) rects.push_back(rect);
  std::vector<bool> reached(rects.size());
  // A flood fill from the first rect, so there must be at least one monitor. A rect is marked when
  // it is put on the stack and not when it is taken off, which keeps it from being put there
  // twice.
  std::vector<std::size_t> open{0};
  reached[0] = true;
  while (!open.empty()) {
    const std::size_t from = open.back();
    open.pop_back();
    for (std::size_t to = 0; to < rects.size(); ++to) {
      // With slack, edges that miss each other by that many pixels still count as meeting. Saved
      // places need this, since they were rounded to points; for displays as they stand the
      // callers leave it at zero.
      if (reached[to] || !rects[from].touches(rects[to], slack)) continue;
      reached[to] = true;
      open.push_back(to);
    }
  }
  std::map<std::string, bool> byKey;
  std::size_t index = monitorCount;
  for (const auto& [key, rect] : ours) byKey[key] = reached[index++];
  return byKey;
}

/// The sides on which `a` lies beyond `b`, to within `within`: right, left, below, above.
std::array<bool, 4> sidesBeyond(const PixelRect& a, const PixelRect& b, int within) {
  // Right of the main monitor, a display at 1920,0 gives true for the first side alone. One at
  // 1920,1080 lies diagonally off the corner and gives both right and below. The order of the four
  // answers matters: hasAPlaceOnItsSides() turns each index into a bound on one coordinate.
  return {a.x >= b.right() - within, a.right() <= b.x + within, a.y >= b.bottom() - within,
          a.bottom() <= b.y + within};
}

/// Whether `a` still lies beyond `b` on one of the sides on which its place lies beyond that of
/// `b`, the places being in whole points, which lie on a side only to within `slack`.
bool keepsASide(const PixelRect& aPlace, const PixelRect& bPlace, const PixelRect& a,
                const PixelRect& b, int slack) {
  const auto before = sidesBeyond(aPlace, bPlace, slack);
  // Where the displays stand is known to the pixel, so here no slack is granted: with a slack of
  // 2, a place at 1918 still lies right of an edge at 1920, but a display standing at 1918 does
  // not.
  const auto after = sidesBeyond(a, b, 0);
  bool liesOnAny = false;
  for (std::size_t side = 0; side < before.size(); ++side) {
    // One side in common is enough. Where a place lies both right of and below another, the
    // display may come to stand below it alone and has still kept its side.
    if (before[side] && after[side]) return true;
    liesOnAny = liesOnAny || before[side];
  }
  // Two places that overlap lie beyond each other on no side, so there is no side to lose and the
  // answer is yes.
  return !liesOnAny;
}

// Gives the corner in the notation of the events and then the size, for instance "1920,0 800x600",
// so that the corner in a failure message can be copied into a script.
std::string describe(const PixelRect& rect) {
  return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) +
         "x" + std::to_string(rect.height);
}

/// The user's desktop around one arrangement, with our display layer. Each event arranges the
/// displays as X11Displays does inside a change, then saves the places that the display layer
/// would save: a display's origin in whole points, when it changed and the arrangement calls the
/// place the user's.
///
/// Events are words, so that a failing walk prints a script for a row of the table: "+Tab"
/// connects a device (several at once as "+Tab+Pad"), "-Tab" lets it leave, "~Tab" turns it,
/// "Tab>1920,301" is the user's move to those pixels, "+Left" and "-Left" plug in and out a
/// monitor, and "x1.5" sets the desktop's scale.
class Desk {
 public:
  /// A display of ours, by its device's key.
  struct Shown {
    // Given out anew at each arrival. When a display leaves and comes back, the arrangement sees
    // another id and has the key alone to know it by.
    DisplayId id = 0;
    /// In points.
    Extent size;
    /// The origin that the display layer last saw, in points.
    std::optional<Point> reported;
  };

  /// Rules that hold only in some states, by how often their premise held.
  enum Premise { allPresent, joined, apart, order, moved, premiseCount };

  /// A place that the user gave by hand since the display came.
  struct Choice {
    // Keeps the size that the display had at the time. After a turn the choice no longer fits and
    // is passed over, but it is not thrown away: turn the display back and the same rect counts
    // again.
    PixelRect rect;
    // Pixels mean other points at another scale, so the choice rests while the desktop has another
    // scale and counts again when this one comes back.
    double scale = 1;
    // Grows with every move on this desk. A fresh arrangement has to hear the choices in this
    // order, because the later of two that overlap can win over the earlier.
    int order = 0;
    /// The user's monitors then.
    std::map<std::string, PixelRect> monitors;
  };

  // The scale becomes the first word of the script, as "x1.5", so what state() prints can be run
  // again from a new desk. The seed makes the random arrivals in dependsOnlyOnTheState()
  // repeatable in the same way.
  explicit Desk(double scale = 1, unsigned shuffleSeed = 1) : scale_(scale), shuffle_(shuffleSeed) {
    std::ostringstream start;
    start << "x" << scale;
    history_.push_back(start.str());
  }

  /// Saved before this run, at the device's size or turned.
  void remember(std::string_view key, Point origin, bool isTurned = false) {
    // Fills in a place as if an earlier run had saved it. Nothing is arranged here, so it is meant
    // to be called before the first event; after one, standing_ would not reflect the new place.
    const Extent size = isTurned ? turned(device(key).size) : device(key).size;
    saved_[std::string(key)] = {origin, {double(size.width), double(size.height)}};
    // The place counts as saved at the scale that the desk starts with. If a script then begins
    // with "x2", isLaidOutAtThisScale() turns false and several rules bow out until the places
    // have been saved at 2.
    savedAtScale_[std::string(key)] = scale_;
    // The arrangement is handed the whole map each time, as in settle(), rather than the one place
    // that was added.
    arrangement_.rememberPlaces(saved_);
  }

  // Changes one part of the state, tells the arrangement what it needs to hear directly, and
  // leaves the rest to settle(). Scale and monitors are not announced at all; they reach the
  // arrangement through screen() with the next arrange().
  void apply(std::string_view event) {
    history_.emplace_back(event);
    // Both this and the copy of the saved places belong to the event at hand. The rules about the
    // user's move and about what was saved compare against them, so they have to be set before
    // anything changes.
    movedByUser_.reset();
    savedBefore_ = saved_;
    const std::string name(event.substr(1));
    // No device key begins with a small x, so this cannot swallow a move such as "Tab>1920,301".
    // The monitors are tested before the devices because both use the same signs.
    if (event.starts_with("x")) {
      // Sizes are kept in points and turned into pixels when needed, so changing this number
      // resizes the displays of ours. The user's monitors keep their pixels, and the saved places
      // keep their points.
      scale_ = std::stod(name);
    } else if (event.starts_with("+") && monitor(name)) {
      monitors_[name] = monitor(name)->rect;
    } else if (event.starts_with("-") && monitor(name)) {
      monitors_.erase(name);
    } else if (event.starts_with("+")) {
      // Several come at once before the display layer looks; "^" brings one turned.
      std::istringstream names(name);
      // "+Tab+Pad^" has lost its first sign by now and splits into "Tab" and "Pad^". Both are
      // added before the one settle() below, so the arrangement first sees them together.
      for (std::string key; std::getline(names, key, '+');) {
        const bool isTurned = key.ends_with('^');
        connect(isTurned ? key.substr(0, key.size() - 1) : key, isTurned);
      }
    } else if (event.starts_with("-")) {
      // at() throws for a device that is not there, which stops a script with a slip in it. The id
      // is read from present_, so the entry has to outlive this call.
      arrangement_.remove(present_.at(name).id);
      // A place given by hand lasts as long as the display is connected. The saved place in points
      // stays and is what the display goes by when it returns.
      choices_.erase(name);
      present_.erase(name);
    } else if (event.starts_with("~")) {
      // Just the size changes; the last reported origin stays. If the display then stands at the
      // same corner, settle() finds nothing new to save, and the saved size remains the one from
      // before the turn.
      present_.at(name).size = turned(present_.at(name).size);
    } else {
      // In "Tab>1920,301" the mark is at 3 and the comma at 8, so the first number is the four
      // characters from 4 on and the second is the rest. Negative numbers work as well, since
      // stoi() takes the sign.
      const std::size_t mark = event.find('>');
      const std::size_t comma = event.find(',');
      const std::string key(event.substr(0, mark));
      const PixelRect rect{std::stoi(std::string(event.substr(mark + 1, comma - mark - 1))),
                           std::stoi(std::string(event.substr(comma + 1))),
                           pixels(present_.at(key).size).width,
                           pixels(present_.at(key).size).height};
      // The monitors plugged in at this moment are copied along. If one that the display was put
      // against is unplugged later, the rules know that the place has lost its support and do not
      // hold it to the pixel.
      choices_[key] = {rect, scale_, ++choicesMade_, monitors_};
      arrangement_.choose(present_.at(key).id, rect, screen());
      // Remembered so that aMoveByTheUserStays() looks at this display, and at this event alone.
      movedByUser_ = key;
    }
    settle();
  }

  double scale() const { return scale_; }
  const std::map<std::string, Shown>& present() const { return present_; }
  const std::map<std::string, Rect>& saved() const { return saved_; }
  const std::map<std::string, PixelRect>& monitors() const { return monitors_; }
  // Gives nothing for a device that is away and for one that the arrangement left out. The rules
  // after the first one dereference the answer without asking, which is why brokenRules() stops
  // after a missing place.
  std::optional<PixelRect> standing(const std::string& key) const {
    const auto shown = present_.find(key);
    if (shown == present_.end() || !standing_.contains(shown->second.id)) return std::nullopt;
    return standing_.at(shown->second.id);
  }
  // Each side is rounded by itself to the nearest pixel. The result is compared for equality with
  // the size in a choice, so both have to come from this function.
  Extent pixels(Extent points) const {
    return {static_cast<int>(std::lround(points.width * scale_)),
            static_cast<int>(std::lround(points.height * scale_))};
  }

  /// What the user puts a display against: a monitor of the user's, or a display of ours that
  /// stands where the user left it, at its saved place or where the user put it, hangs together
  /// with the desktop without the one that moves, and stands there, joined, without it too, whether
  /// its saved place stays or goes, as the move replaces it. One that stands there only because of
  /// where the mover stood, or of the room that its saved place took, leaves once the mover moves,
  /// for where the displays stand depends on the state alone: no arrangement can keep that move.
  std::vector<PixelRect> moveTargets(const std::string& key) const {
    // The main monitor is in this list whatever else happens, so a move has something to go
    // against even on an empty desktop, and randomMove() can draw an index without checking.
    std::vector<PixelRect> targets = usersMonitors();
    const DisplayId mover = present_.at(key).id;
    std::map<DisplayId, Extent> extentsWithout = extents();
    extentsWithout.erase(mover);
    const auto othersIn = [&](const std::map<DisplayId, PixelRect>& standing) {
      // Asks for the place of each display besides the mover, by key, from a map that goes by id.
      // at() throws if the arrangement has left one of them out.
      std::map<std::string, PixelRect> others;
      for (const auto& [other, display] : present_) {
        if (other != key) others[other] = standing.at(display.id);
      }
      return others;
    };
    // A copy, so trying what would happen without the mover leaves no trace in the arrangement
    // under test. Removing the mover takes its place by hand along, while its saved place still
    // counts in the first try.
    DesktopArrangement withoutIt = arrangement_;
    withoutIt.remove(mover);
    const auto withItsPlace = othersIn(withoutIt.arrange(screen(), extentsWithout));
    // The second try also forgets the saved place. Both are needed because the move is about to
    // replace that place: a neighbour that stands still in one try and shifts in the other depends
    // on the mover's old place and would not hold the new one.
    std::map<std::string, Rect> savedWithout = saved_;
    savedWithout.erase(key);
    withoutIt.rememberPlaces(savedWithout);
    const auto withoutItsPlace = othersIn(withoutIt.arrange(screen(), extentsWithout));
    const auto others = othersIn(standing_);
    // The mover is not among others, so a display that reaches the desktop only through the mover
    // counts as loose here and is not offered as a target.
    const auto joinedNow = joinedToTheFirst(usersMonitors(), others);
    const auto joinedWithout = joinedToTheFirst(usersMonitors(), withoutItsPlace);
    // A display qualifies if it is joined now and joined without the mover, has a saved place,
    // does not budge in either try, and stands at its own place. Drop one of these tests and the
    // walk could ask for a move that no arrangement is able to keep, which would show up as a
    // false failure.
    for (const auto& [other, at] : others) {
      if (joinedNow.at(other) && joinedWithout.at(other) && saved_.contains(other) &&
          withItsPlace.at(other) == at && withoutItsPlace.at(other) == at &&
          (at == inPixels(saved_.at(other)) || validChoice(other) == at)) {
        targets.push_back(at);
      }
    }
    return targets;
  }

  /// The user's move of a display to a free place against a side of one of those, at a random
  /// offset along it; none when no try finds room.
  std::optional<std::string> randomMove(const std::string& key, std::mt19937& random) const {
    // Both ends are included, and low must not exceed high. That holds for the offsets below
    // because both displays are far longer than the edge that they have to share.
    const auto between = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    const std::vector<PixelRect> targets = moveTargets(key);
    // Everything that the mover could run into: the user's monitors and the other displays where
    // they stand now, targets or not. The mover is left out, so a short shift over its own old
    // spot is allowed.
    std::vector<PixelRect> shown = usersMonitors();
    for (const auto& [other, display] : present_) {
      if (other != key) shown.push_back(standing_.at(display.id));
    }
    const Extent size = pixels(present_.at(key).size);
    // An edge shared for less than a point beyond the rounding would not survive being saved.
    const int shared = slack() + static_cast<int>(std::ceil(scale_));
    // Twenty tries bound the search on a crowded desktop. When none fits the caller gets nothing
    // and draws another event, so a failed search costs the walk no event.
    for (int attempt = 0; attempt < 20; ++attempt) {
      const PixelRect& target = targets[between(0, static_cast<int>(targets.size()) - 1)];
      PixelRect rect{0, 0, size.width, size.height};
      const int side = between(0, 3);
      if (side < 2) {
        rect.x = side == 0 ? target.x - size.width : target.right();
        // For Tab against the main monitor at a scale of 1, y runs from 0 - 600 + 1 = -599 to 1080
        // - 1 = 1079, so at least one pixel of edge is shared at both ends. At 1.5 the shared part
        // is 1 + 2 = 3 pixels and at 2 it is 4.
        rect.y = between(target.y - size.height + shared, target.bottom() - shared);
      } else {
        rect.y = side == 2 ? target.y - size.height : target.bottom();
        rect.x = between(target.x - size.width + shared, target.right() - shared);
      }
      // The display layer sees a move only as a new origin in whole points.
      const PixelRect now = standing_.at(present_.at(key).id);
      const bool movesAPoint = std::round(rect.x / scale_) != std::round(now.x / scale_) ||
                               std::round(rect.y / scale_) != std::round(now.y / scale_);
      // The new rect may touch other displays but not overlap one. Without this test the user's
      // move would collide with something, and the arrangement could not keep it to the pixel.
      if (movesAPoint && std::ranges::none_of(
                             shown, [&](const PixelRect& other) { return other.overlaps(rect); })) {
        return key + ">" + std::to_string(rect.x) + "," + std::to_string(rect.y);
      }
    }
    return std::nullopt;
  }

  /// The rules that the last event broke, each with what shows it.
  std::vector<std::string> brokenRules() const;

  /// Everything that decides where the displays stand, and the script that led here.
  std::string state() const {
    // Written to be reused: the saved places come out as entries for the table of cases, and the
    // script as words for a step. Together with the scale they rebuild the situation in a test of
    // its own.
    std::ostringstream out;
    out << "scale " << scale_ << "\nmonitors:";
    for (const auto& [name, rect] : monitors_) out << " " << name << " " << describe(rect);
    out << "\nsaved (points):";
    for (const auto& [key, place] : saved_) {
      // The device's own width tells a turned place from a straight one. Tab saved as 600 wide
      // prints as {"Tab", x, y, true}, which is how a Place marks a turned one.
      out << " {\"" << key << "\", " << place.origin.x << ", " << place.origin.y
          << (place.size.width == device(key).size.width ? "" : ", true") << "},";
    }
    out << "\npresent:";
    for (const auto& [key, shown] : present_) {
      out << "\n  " << key << " id " << shown.id << " " << shown.size.width << "x"
          << shown.size.height << " pt at " << (standing(key) ? describe(*standing(key)) : "none");
      if (const auto choice = choices_.find(key); choice != choices_.end()) {
        out << ", put by the user at " << describe(choice->second.rect) << " at scale "
            << choice->second.scale;
      }
    }
    out << "\nscript:";
    for (const std::string& event : history_) out << " " << event;
    return out.str();
  }

 private:
  using Rule = std::optional<std::string> (Desk::*)() const;
  // The size has to agree with the definition after the class. The type of its entries names
  // private members, which the definition may do because it belongs to this class.
  static const std::array<std::pair<const char*, Rule>, 10> kRules;

  void connect(std::string_view key, bool isTurned) {
    const DisplayId id = nextId_++;
    // With no origin reported yet, the first place that settle() sees counts as a change. That is
    // how the first place of a newcomer gets saved, if the arrangement calls it the user's.
    present_[std::string(key)] = {.id = id,
                                  .size = isTurned ? turned(device(key).size) : device(key).size,
                                  .reported = std::nullopt};
    arrangement_.add(id, std::string(key));
  }

  DesktopArrangement::Screen screen() const {
    DesktopArrangement::Screen screen{.main = kMain, .scale = scale_};
    // The monitors come out in the order of their names, so plugging them in another order gives
    // the same list. A difference in the outcome then cannot come from here.
    for (const auto& [name, rect] : monitors_) screen.others.push_back(rect);
    return screen;
  }

  std::map<DisplayId, Extent> extents() const {
    std::map<DisplayId, Extent> extents;
    // Sizes go by id, the way the arrangement knows the displays, and in pixels at the present
    // scale. A turn or a new scale therefore reaches the arrangement with the next call, without
    // being announced.
    for (const auto& [key, shown] : present_) extents[shown.id] = pixels(shown.size);
    return extents;
  }

  void settle() {
    // First arranged with the places as they were saved before the event. The copy is what the
    // user would see for a moment, and savingMovesNothing() compares it with the outcome once the
    // new places are saved.
    standing_ = arrangement_.arrange(screen(), extents());
    shownBeforeSaving_ = standing_;
    bool savedAny = false;
    for (auto& [key, shown] : present_) {
      if (!standing_.contains(shown.id)) continue;
      const PixelRect rect = standing_.at(shown.id);
      // A display put at 1920,301 has the origin 1280,201 at 1.5, since 301 / 1.5 is 200.67, and
      // 960,151 at 2, since 150.5 rounds away from zero.
      const Point origin{std::round(rect.x / scale_), std::round(rect.y / scale_)};
      if (shown.reported == origin) continue;
      // Noted before asking whose place it is. A shift that the arrangement made by itself is thus
      // seen once and then dropped, and cannot be saved later as if it were the user's.
      shown.reported = origin;
      if (!arrangement_.isPlacedByUser(shown.id, rect, screen())) continue;
      saved_[key] = {origin, {double(shown.size.width), double(shown.size.height)}};
      savedAtScale_[key] = scale_;
      // Kept beside the place, because the place alone does not tell what it leaned on. If a
      // monitor from this list is gone later, the rules no longer expect the same joins.
      monitorsWhenSaved_[key] = monitors_;
      savedAny = true;
    }
    if (!savedAny) return;
    // Telling the arrangement of new places can change where displays go, so it has to arrange a
    // second time. What this gives is what the rules check. When nothing was saved, the first
    // result stands.
    arrangement_.rememberPlaces(saved_);
    standing_ = arrangement_.arrange(screen(), extents());
  }

  PixelRect inPixels(const Rect& points) const {
    // The four values are rounded one by one. A y of 301 at 1.5 was saved as 201 points and comes
    // back as 301.5, which rounds to 302: one pixel off where the user put it. This is the
    // difference that slack() allows for.
    const auto whole = [&](double value) { return static_cast<int>(std::lround(value * scale_)); };
    return {whole(points.origin.x), whole(points.origin.y), whole(points.size.width),
            whole(points.size.height)};
  }

  std::vector<PixelRect> usersMonitors() const {
    // The main monitor has to be the first: joinedToTheFirst() starts its search from there, so
    // "joined" means joined to the main monitor in every rule that passes this list.
    std::vector<PixelRect> rects{kMain};
    for (const auto& [name, rect] : monitors_) rects.push_back(rect);
    return rects;
  }

  /// A place that the user gave at this scale: its pixels mean what they meant then.
  std::optional<PixelRect> choiceAtThisScale(const std::string& key) const {
    const auto choice = choices_.find(key);
    // The scales can be compared exactly because both numbers are copies of the desk's scale. The
    // size is not looked at here, as a display that has turned since is still wanted by
    // joinedInSavedPlaces(); validChoice() adds that test.
    if (choice == choices_.end() || choice->second.scale != scale_) return std::nullopt;
    return choice->second.rect;
  }

  /// Where a present display's place is: where the user put it, to the pixel, while it keeps its
  /// size there, or else its saved place.
  PixelRect placeOf(const std::string& key) const {
    // The argument of value_or() is worked out even when there is a choice, so the display must
    // have a saved place in either case, or at() throws. Callers pass keys that they have found in
    // saved_.
    return validChoice(key).value_or(inPixels(saved_.at(key)));
  }

  /// The place that the user gave, for the size that the display has now.
  std::optional<PixelRect> validChoice(const std::string& key) const {
    const auto choice = choiceAtThisScale(key);
    const Extent size = pixels(present_.at(key).size);
    // Slate put down at 1440 by 900 and then turned is 900 by 1440, so its choice stops counting
    // and the saved place takes over. Turned back, the two sizes agree again and so does the
    // place.
    if (!choice || choice->width != size.width || choice->height != size.height) {
      return std::nullopt;
    }
    return choice;
  }

  bool anyPlacesOverlap() const {
    // Goes through the saved places of displays that are away as well, since an absent display
    // still keeps its place. The rects come from the saved points, so two places that met exactly
    // by hand can overlap by a rounded pixel here, and the rules that ask then bow out.
    return std::ranges::any_of(saved_, [&](const auto& place) {
      const PixelRect rect = inPixels(place.second);
      return std::ranges::any_of(usersMonitors(),
                                 [&](const PixelRect& m) { return m.overlaps(rect); }) ||
             std::ranges::any_of(saved_, [&](const auto& other) {
               // Comparing the keys keeps a place from being tested against itself and looks at
               // each pair once.
               return other.first < place.first && inPixels(other.second).overlaps(rect);
             });
    });
  }

  bool isAtSavedSize(const std::string& key) const {
    const Rect& place = saved_.at(key);
    // Both sizes are whole numbers of points stored without loss, so testing for equality is
    // sound. A turned display fails on both sides of the rect, and passes again once it is turned
    // back.
    return place.size.width == present_.at(key).size.width &&
           place.size.height == present_.at(key).size.height;
  }

  /// The saved places are in points from the main monitor's corner, and the main monitor has
  /// other points at another scale: a layout saved at one scale is not one that the user made at
  /// another, which can make places overlap or lie apart.
  bool isLaidOutAtThisScale() const {
    // Covers displays that are away too, and is true when nothing is saved. After a change from 1
    // to 1.5 it stays false until each saved place has been saved again at 1.5, or the scale goes
    // back to 1.
    return std::ranges::all_of(savedAtScale_,
                               [&](const auto& entry) { return entry.second == scale_; });
  }

  /// Which saved displays hang together with the main monitor, through the user's monitors and
  /// saved places that touch, present or not; where `withMonitorsSavedAgainst`, also through a
  /// monitor that is gone since, for a place that was saved while it was plugged in.
  std::map<std::string, bool> joinedInSavedPlaces(bool withMonitorsSavedAgainst = false) const {
    // Works on places and not on where displays stand: it answers what the user had joined, and
    // the rules then ask whether the displays on the screen still are.
    const std::vector<PixelRect> monitors = usersMonitors();
    std::map<std::string, PixelRect> places;
    for (const auto& [key, place] : saved_) {
      // Where the user put a display that is present, to the pixel, not as rounded to points, even
      // if it has turned since.
      const auto choice = present_.contains(key) ? choiceAtThisScale(key) : std::nullopt;
      places[key] = choice.value_or(inPixels(place));
    }
    // Without the extra monitors this is one flood fill, with slack because the places are
    // rounded. The rest of the function is needed because a monitor that is gone may join the one
    // place that was saved against it, but no other.
    if (!withMonitorsSavedAgainst) return joinedToTheFirst(monitors, places, slack());
    // A piece that was joined through a monitor that is gone since was not set apart by the user;
    // one put down after that monitor had gone was.
    std::map<std::string, std::vector<PixelRect>> goneWhenSaved;
    // Lists, for each place, the monitors that were there when it was saved and are not now. A
    // place from remember() has no entry here and so leans on no missing monitor.
    for (const auto& [key, plugged] : monitorsWhenSaved_) {
      for (const auto& [name, rect] : plugged) {
        if (!monitors_.contains(name)) goneWhenSaved[key].push_back(rect);
      }
    }
    std::map<std::string, bool> joined;
    for (const auto& [key, place] : places) joined[key] = false;
    // Goes round until a pass adds nothing. A place is joined if it meets a monitor, a missing
    // monitor of its own, or a place already joined; a chain whose keys run against its order
    // takes a pass for each link. It ends because each further pass has marked at least one more
    // place.
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& [key, place] : places) {
        if (joined[key]) continue;
        const auto touches = [&](const PixelRect& rect) { return place.touches(rect, slack()); };
        const bool reaches =
            std::ranges::any_of(monitors, touches) ||
            (goneWhenSaved.contains(key) && std::ranges::any_of(goneWhenSaved.at(key), touches)) ||
            std::ranges::any_of(places, [&](const auto& other) {
              return joined[other.first] && touches(other.second);
            });
        // Marking it at once lets places later in this same pass build on it, and the flag asks
        // for one more pass for those that came before it in the map.
        if (reaches) joined[key] = grew = true;
      }
    }
    return joined;
  }

  /// Places rounded to whole points meet a monitor's pixels, or each other, only to within a
  /// pixel or two.
  int slack() const { return scale_ == 1 ? 0 : static_cast<int>(std::floor(scale_)); }

  /// Whether a present display's place was saved against a monitor of the user's that is gone
  /// since: which way its piece should close up, the saved places cannot say.
  bool leansOnAMonitorThatIsGone() const {
    return std::ranges::any_of(present_, [&](const auto& entry) {
      // No record means that the place was never saved during this run but filled in by
      // remember(), so no monitor can be missing from under it.
      const auto plugged = monitorsWhenSaved_.find(entry.first);
      if (plugged == monitorsWhenSaved_.end()) return false;
      const PixelRect place = inPixels(saved_.at(entry.first));
      // Overlap counts as well as touch: a place that lies partly where the monitor was had as
      // much to do with it as one beside it. One such display among those present is enough to
      // make the rules about joins and sides bow out.
      return std::ranges::any_of(plugged->second, [&](const auto& monitor) {
        return !monitors_.contains(monitor.first) &&
               (place.touches(monitor.second, slack()) || place.overlaps(monitor.second));
      });
    });
  }

  /// Whether a place given by hand was given against a monitor that is gone since.
  bool leansOnAMonitorThatIsGone(const Choice& choice) const {
    // Measured without slack, since a place given by hand is known to the pixel, as are the
    // monitors. A choice a pixel off the missing monitor did not lean on it.
    return std::ranges::any_of(choice.monitors, [&](const auto& monitor) {
      return !monitors_.contains(monitor.first) && choice.rect.touches(monitor.second);
    });
  }

  /// Whether the piece of `key`'s place, the `places` that hang together with it through places
  /// that meet exactly, meets no monitor and no other place exactly, but one of them to within the
  /// rounding of the places.
  bool meetsOnlyNearly(const std::string& key,
                       const std::map<std::string, PixelRect>& places) const {
    // The key goes in by hand, so that the piece is right whatever touches() says about a rect and
    // itself. The fill then starts at the key's own place and adds what hangs on it with edges
    // that meet exactly.
    std::set<std::string> piece{key};
    for (const auto& [other, inPiece] : joinedToTheFirst({places.at(key)}, places)) {
      if (inPiece) piece.insert(other);
    }
    // Everything outside the piece. With the piece's own members left out, the question below
    // becomes whether the piece as a whole is held up by something else.
    std::vector<PixelRect> others = usersMonitors();
    for (const auto& [other, rect] : places) {
      if (!piece.contains(other)) others.push_back(rect);
    }
    const auto meets = [&](int within) {
      return std::ranges::any_of(piece, [&](const std::string& in) {
        return std::ranges::any_of(
            others, [&](const PixelRect& r) { return places.at(in).touches(r, within); });
      });
    };
    // A place at x = 1921 beside the main monitor's edge at 1920 meets nothing exactly, but at 1.5
    // it does within the one pixel of slack. The arrangement closes such a hairline, so the
    // display may then stand a pixel off its place.
    return !meets(0) && meets(slack());
  }

  /// Which present displays hang together with the main monitor as they stand.
  std::map<std::string, bool> joinedAsTheyStand() const {
    // No slack here: as they stand, displays have to share an edge to the pixel. One that is a
    // single pixel away floats, even if its saved place counted as joined within the rounding.
    return joinedToTheFirst(usersMonitors(), standingWithout({}));
  }

  std::optional<std::string> everyPresentDisplayHasAPlace() const {
    // The count catches what the loop cannot, a place left over for a display that is gone. Once
    // the counts agree, the loop finds one that was mixed up with another id.
    if (standing_.size() != present_.size()) return "placed " + std::to_string(standing_.size());
    for (const auto& [key, shown] : present_) {
      if (!standing_.contains(shown.id)) return key + " has no place";
    }
    return std::nullopt;
  }

  std::optional<std::string> nothingOverlaps() const {
    for (const auto& [key, shown] : present_) {
      const PixelRect rect = standing_.at(shown.id);
      // The monitors are the user's and do not give way, so an overlap with one is reported as the
      // fault of the display. This covers the main monitor, which is in the same list.
      for (const PixelRect& monitor : usersMonitors()) {
        if (rect.overlaps(monitor)) return key + " overlaps the user's " + describe(monitor);
      }
      for (const auto& [other, otherShown] : present_) {
        // Looks at each pair once, with the later key named first in the message.
        if (other < key && rect.overlaps(standing_.at(otherShown.id))) {
          return key + " overlaps " + other;
        }
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> allPresentStandAtTheirPlaces() const {
    // A layout made at another scale may not fit the pixels at this one, so being off the saved
    // places proves nothing.
    if (!isLaidOutAtThisScale()) return std::nullopt;
    std::map<std::string, PixelRect> places;
    for (const auto& [key, place] : saved_) {
      // One saved display that is away, or here at another size, ends the check: the others may
      // then have closed up or made way, and being off their places is right.
      if (!present_.contains(key) || !isAtSavedSize(key)) return std::nullopt;
      places[key] = validChoice(key).value_or(inPixels(place));
    }
    // Places that the user made to overlap, as by moving a display onto the place of one that
    // was away, cannot all be kept.
    for (const auto& [key, place] : places) {
      for (const PixelRect& monitor : usersMonitors()) {
        if (place.overlaps(monitor)) return std::nullopt;
      }
      for (const auto& [other, otherPlace] : places) {
        if (other < key && place.overlaps(otherPlace)) return std::nullopt;
      }
    }
    // Counted here, after every way out, so the number tells how often the places were really
    // compared. The walk at the end asks for more than a hundred of them.
    ++premises_[allPresent];
    // Asks whether a display stands at its place shifted by dx, dy, give or take some pixels. With
    // no shift it tests the place itself; with the shift of a neighbour it tests whether the
    // display went along with that neighbour.
    const auto isNear = [&](const std::string& key, int dx, int dy, int within) {
      const PixelRect rect = *standing(key);
      const PixelRect& place = places.at(key);
      return std::abs(rect.x - place.x - dx) <= within && std::abs(rect.y - place.y - dy) <= within;
    };
    std::set<std::string> atTheirPlaces;
    for (const auto& [key, place] : places) {
      // A place given by hand stands to the pixel; a saved one to within its rounding.
      // A place given against a monitor that is gone since closes up onto what is left, which it
      // may meet only to within the rounding of the places. A piece that meets nothing but a
      // monitor or another place a pixel or two away moves to meet it.
      const int within = validChoice(key) && !leansOnAMonitorThatIsGone(choices_.at(key)) &&
                                 !meetsOnlyNearly(key, places)
                             ? 0
                             : slack();
      // These are the anchors for the loop that follows. If a hand-placed display had to stand to
      // the pixel and does not, it is left out here and can still pass as one that follows
      // another.
      if (isNear(key, 0, 0, within)) atTheirPlaces.insert(key);
    }
    // One whose place meets another's, to within the rounding, and that meets that one as it
    // stands, moves with it by the little that the other moved to meet what it meets: the
    // roundings add up along such a chain.
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& [key, place] : places) {
        if (atTheirPlaces.contains(key)) continue;
        // At 1.5 suppose Tab stands one pixel left of its place to meet the main monitor. Pad
        // beside it may then stand one pixel left for following Tab and another for its own
        // rounding, two in all, where the plain test above would allow one.
        const bool follows = std::ranges::any_of(atTheirPlaces, [&](const std::string& other) {
          const PixelRect otherNow = *standing(other);
          const PixelRect& otherPlace = places.at(other);
          return place.touches(otherPlace, slack()) && standing(key)->touches(otherNow) &&
                 isNear(key, otherNow.x - otherPlace.x, otherNow.y - otherPlace.y, slack());
        });
        if (follows) {
          atTheirPlaces.insert(key);
          // The next pass can use this display as the neighbour of another, so a long chain is
          // settled link by link. The loop ends with the first pass that adds none.
          grew = true;
        }
      }
    }
    for (const auto& [key, place] : places) {
      if (!atTheirPlaces.contains(key)) {
        return key + " stands at " + describe(*standing(key)) + ", not at " + describe(place);
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> joinedStayJoined() const {
    // A monitor that is gone leaves open which way its neighbours should close up, and another
    // scale leaves open what the user joined, so neither state can show the rule broken.
    if (!isLaidOutAtThisScale() || leansOnAMonitorThatIsGone()) return std::nullopt;
    const auto wasJoined = joinedInSavedPlaces();
    const auto isJoined = joinedAsTheyStand();
    for (const auto& [key, shown] : present_) {
      const auto saved = wasJoined.find(key);
      // Skips newcomers without a saved place and places that the user had set apart. What is left
      // was joined by the user, even if through the place of a display that is now away; that
      // display leaving must not make this one float.
      if (saved == wasJoined.end() || !saved->second) continue;
      ++premises_[joined];
      // Judged by where things stand at present, to the pixel, so the display has to reach the
      // main monitor through displays that are really there.
      if (!isJoined.at(key)) return key + " was joined and floats at " + describe(*standing(key));
    }
    return std::nullopt;
  }

  std::optional<std::string> apartStayApart() const {
    // Of places that overlap, one must move, and may come to touch what the other did not.
    if (!isLaidOutAtThisScale() || anyPlacesOverlap() || leansOnAMonitorThatIsGone()) {
      return std::nullopt;
    }
    // The argument adds monitors that were there when a place was saved. A display that hung on
    // one of those was not set apart by the user, and may come to touch the desktop once the
    // monitor is gone.
    const auto wasJoined = joinedInSavedPlaces(true);
    // A display at another size than its place may fill the gap, as it stands, between its place
    // and one set apart.
    std::set<std::string> atOtherSizes;
    for (const auto& [key, shown] : present_) {
      if (saved_.contains(key) && !isAtSavedSize(key)) atOtherSizes.insert(key);
    }
    // Displays at another size are left out as bridges. If Pad has turned and now reaches across
    // the gap to one set apart, that contact is Pad's doing and does not count against the rule.
    const auto isJoined = joinedToTheFirst(usersMonitors(), standingWithout(atOtherSizes));
    for (const auto& [key, shown] : present_) {
      const auto saved = wasJoined.find(key);
      // The user may put a display against one that stands away from its own saved place, and a
      // display of another size may not fit in its gap.
      if (saved == wasJoined.end() || saved->second || validChoice(key) || !isAtSavedSize(key)) {
        continue;
      }
      ++premises_[apart];
      // isJoined has no entry for displays at another size. The test above has passed those over,
      // so at() finds the key.
      if (isJoined.at(key)) return key + " was set apart and joins at " + describe(*standing(key));
    }
    return std::nullopt;
  }

  /// Where a display has to close up, the saved places can leave it no place that keeps its side
  /// of every other display: none that stays joined and keeps joined the places given by hand
  /// that it holds up, for one that the user joined to the desktop (staying joined wins), and none
  /// at all for one set apart. Two that no longer lie on their saved sides may do so only if each
  /// of them that moved has no such place, all the others standing where they stand; or, where
  /// both moved and both were joined, if the two have no such places together, each on its side
  /// of the other.
  bool hasToGiveUpASide(const std::string& a, const std::string& b) const {
    // Called for a pair that has already lost its side, to decide whether that can be forgiven.
    // Both names are "main" or displays with a saved place, which the lookups below depend on.
    const auto wasJoined = joinedInSavedPlaces();
    // A shift within the rounding does not count as a move. The pair is "main" and a display, or
    // two displays; the main monitor is skipped in the loop because it does not move.
    const auto hasMoved = [&](const std::string& key) {
      const PixelRect place = placeOf(key);
      const PixelRect now = *standing(key);
      return std::abs(now.x - place.x) > slack() || std::abs(now.y - place.y) > slack();
    };
    bool anyMoved = false;
    bool anyHasAPlace = false;
    for (const std::string& key : {a, b}) {
      if (key == "main" || !hasMoved(key)) continue;
      anyMoved = true;
      // For a display that the user joined, a free spot off in space is no alternative, so the
      // search is for one that keeps it joined. One that was set apart needs no contact, and
      // bounds on its position are enough.
      if (wasJoined.at(key) ? hasAJoinedPlaceOnItsSides(key) : hasAPlaceOnItsSides(key)) {
        anyHasAPlace = true;
      }
    }
    // If no mover had a better place, the lost side is excused, provided that something moved at
    // all. If neither did, the answer is no and the rule counts as broken.
    if (!anyHasAPlace) return anyMoved;
    const bool bothMovedJoined = a != "main" && b != "main" && hasMoved(a) && hasMoved(b) &&
                                 wasJoined.at(a) && wasJoined.at(b);
    // A display may have a place just because the other of the pair stands where it does. So when
    // both moved, the two are tried together before the lost side is held against the arrangement.
    return bothMovedJoined && !haveJoinedPlacesOnTheirSides(a, b);
  }

  /// Where every present display but those of `leftOut` stands.
  std::map<std::string, PixelRect> standingWithout(const std::set<std::string>& leftOut) const {
    std::map<std::string, PixelRect> others;
    for (const auto& [key, shown] : present_) {
      // An empty set gives all the present displays. The callers leave out the one or two that
      // they are about to try elsewhere, so that a display does not stand in its own way.
      if (!leftOut.contains(key)) others[key] = *standing(key);
    }
    return others;
  }

  /// Whether `a` and `b` have places together, the others standing where they stand, that each
  /// would find alone with the other there, and that keep their sides of each other.
  bool haveJoinedPlacesOnTheirSides(const std::string& a, const std::string& b) const {
    // Both orders are tried because the second display may hang on the first. With one order
    // alone, a pair in which b has to be put down before a can reach the desktop would be missed.
    for (const auto& [first, second] : {std::pair{a, b}, std::pair{b, a}}) {
      std::map<std::string, PixelRect> others = standingWithout({first, second});
      for (const PixelRect& atFirst : joinedPlacesOnItsSides(first, others)) {
        std::map<std::string, PixelRect> withFirst = others;
        withFirst[first] = atFirst;
        // The second search sees the first display at its tried spot, both as something to hang on
        // and as an obstacle. This looks at all candidates for one times all for the other, which
        // is bearable because it runs just for a pair that has lost its side.
        for (const PixelRect& atSecond : joinedPlacesOnItsSides(second, withFirst)) {
          // joinedPlacesOnItsSides() compared the second with the first as well, if that has a
          // saved place; this asks again from the places alone and makes the condition for the
          // pair explicit.
          if (keepsASide(placeOf(second), placeOf(first), atSecond, atFirst, slack())) {
            return true;
          }
        }
      }
    }
    return false;
  }

  /// The place of each other saved display that is present, and of the main monitor, with where
  /// it stands: `key` is to stay on a side of where it stands on which its place lies of that
  /// place.
  std::vector<std::pair<PixelRect, PixelRect>> sidesToKeep(
      const std::string& key, const std::map<std::string, PixelRect>& others) const {
    // The first of each pair is a place and the second is where its owner stands. They are the
    // same for the main monitor, which does not move, and differ for a display that has closed up
    // or made way.
    std::vector<std::pair<PixelRect, PixelRect>> sides{{kMain, kMain}};
    for (const auto& [other, rect] : others) {
      // Displays that were never saved have no side that the user could have meant, so they put no
      // bound on the search.
      if (other != key && saved_.contains(other)) {
        sides.emplace_back(placeOf(other), rect);
      }
    }
    return sides;
  }

  /// Whether any place of `key`'s size, wherever it is, keeps those sides.
  bool hasAPlaceOnItsSides(const std::string& key) const {
    const Extent size = pixels(present_.at(key).size);
    const PixelRect saved = placeOf(key);
    const auto sides = sidesToKeep(key, standingWithout({key}));
    // Each side bounds one coordinate; a place exists if, for some choice of a side of each
    // other, the bounds leave room on both axes.
    constexpr int kFar = 1 << 20;
    // The lambda cannot name itself, so it is passed along as self. It goes through the other
    // displays one at a time, tries each side that the saved place has of that one, and narrows
    // the range for the corner, giving up as soon as a range is empty.
    const auto search = [&](const auto& self, std::size_t next, int xMin, int xMax, int yMin,
                            int yMax) -> bool {
      // For an 800 pixel wide display that belongs right of the main monitor and left of one
      // standing at 2500, x has to be at least 1920 and at most 2500 - 800 = 1700. No x does both,
      // and this choice of sides fails.
      if (xMin > xMax || yMin > yMax) return false;
      if (next == sides.size()) return true;
      const auto& [place, now] = sides[next];
      // A place that lies diagonally off another has two sides to choose from, and either will do,
      // so both branches are tried. The sides are read from the places, while the bounds come from
      // where the other one stands.
      const auto before = sidesBeyond(saved, place, slack());
      return (before[0] && self(self, next + 1, std::max(xMin, now.right()), xMax, yMin, yMax)) ||
             (before[1] &&
              self(self, next + 1, xMin, std::min(xMax, now.x - size.width), yMin, yMax)) ||
             (before[2] && self(self, next + 1, xMin, xMax, std::max(yMin, now.bottom()), yMax)) ||
             (before[3] &&
              self(self, next + 1, xMin, xMax, yMin, std::min(yMax, now.y - size.height)));
    };
    // Starts with a range of about a million pixels either way, far beyond any place in these
    // tests, so the first bounds are set by the displays themselves.
    return search(search, 0, -kFar, kFar, -kFar, kFar);
  }

  /// Whether some place for `key`, the others standing where they stand, touches what is joined
  /// to the main monitor, overlaps nothing, keeps off the displays that the user set apart, lies
  /// on the saved side of every other saved display and of the main monitor, and keeps joined the
  /// places given by hand that it holds up.
  bool hasAJoinedPlaceOnItsSides(const std::string& key) const {
    // One such place is enough for a yes, so the search may stop at the first.
    // haveJoinedPlacesOnTheirSides() needs the full list instead, because the first spot for one
    // display may leave none for the other.
    return !joinedPlacesOnItsSides(key, standingWithout({key}), true).empty();
  }

  /// Such places for `key`, with the `others` standing as given; only the first, where `first`.
  std::vector<PixelRect> joinedPlacesOnItsSides(const std::string& key,
                                                const std::map<std::string, PixelRect>& others,
                                                bool first = false) const {
    const Extent size = pixels(present_.at(key).size);
    const PixelRect saved = placeOf(key);
    const auto wasJoined = joinedInSavedPlaces(true);
    // What the display may not overlap: the user's monitors and the others as given. The pieces
    // set apart are in this list too, and again in apart, because they may not even be touched.
    std::vector<PixelRect> obstacles = usersMonitors();
    std::vector<PixelRect> apart;
    const auto sides = sidesToKeep(key, others);
    for (const auto& [other, rect] : others) {
      obstacles.push_back(rect);
      // The others are judged by their saved places here, including monitors that were there when
      // the place was saved. A newcomer without a place is not in the map and does not count as
      // set apart.
      if (const auto joined = wasJoined.find(other); joined != wasJoined.end() && !joined->second) {
        apart.push_back(rect);
      }
    }
    std::vector<PixelRect> found;
    // The user's monitors all meet the main one.
    std::vector<PixelRect> targets = usersMonitors();
    // Asks which of the others reach the main monitor without this display. Those are the ones
    // that it may hang on; hanging on one that floats would leave both loose.
    const auto joined = joinedToTheFirst(usersMonitors(), others);
    for (const auto& [other, rect] : others) {
      if (joined.at(other)) targets.push_back(rect);
    }
    // Staying joined wins for a place given by hand as well: where the display holds one up, no
    // place that leaves that one floating will do.
    std::vector<std::string> heldUp;
    // A display that stands nowhere holds nothing up, and the list stays empty.
    if (const auto now = standing(key)) {
      std::map<std::string, PixelRect> with = others;
      with[key] = *now;
      const auto joinedWith = joinedToTheFirst(usersMonitors(), with);
      const auto joinedWithout = joinedToTheFirst(usersMonitors(), others);
      for (const auto& [other, rect] : others) {
        // Held up means three things: the other stands where the user put it, it is joined with
        // this display in its present spot, and it is loose once this display is taken away.
        if (validChoice(other) == rect && joinedWith.at(other) && !joinedWithout.at(other)) {
          heldUp.push_back(other);
        }
      }
    }
    const auto holdsThemUp = [&](const PixelRect& rect) {
      // Saves the flood fill in the common case. Otherwise the fill is run with the display at the
      // tried spot, and each place that it held up has to be reached again, by whatever way.
      if (heldUp.empty()) return true;
      std::map<std::string, PixelRect> with = others;
      with[key] = rect;
      const auto joinedWith = joinedToTheFirst(usersMonitors(), with);
      return std::ranges::all_of(heldUp,
                                 [&](const std::string& other) { return joinedWith.at(other); });
    };
    // The tests go from cheap to dear: overlaps first, then contact with pieces set apart, then
    // the sides, and last the flood fill, which runs just for spots that have passed the rest.
    const auto fits = [&](const PixelRect& rect) {
      return std::ranges::none_of(obstacles,
                                  [&](const PixelRect& o) { return o.overlaps(rect); }) &&
             std::ranges::none_of(apart, [&](const PixelRect& o) { return o.touches(rect); }) &&
             std::ranges::all_of(sides,
                                 [&](const auto& other) {
                                   return keepsASide(saved, other.first, rect, other.second,
                                                     slack());
                                 }) &&
             holdsThemUp(rect);
    };
    // Along an edge, whether a place fits changes only where it starts or stops overlapping,
    // touching or lying beyond another rectangle, or at the ends of the edge.
    for (const PixelRect& target : targets) {
      // The two ends of a target's edge, with one pixel still shared. For an 800 by 600 display
      // beside the main monitor, that is y from -599 to 1079.
      std::vector<int> ys{target.y - size.height + 1, target.bottom() - 1};
      std::vector<int> xs{target.x - size.width + 1, target.right() - 1};
      for (const PixelRect& o : obstacles) {
        // The spots where the display is flush with an obstacle, just above it and just below it.
        // Moving further along the edge opens no new overlap until the next obstacle, so trying
        // these corners stands in for trying every pixel.
        ys.insert(ys.end(), {o.y - size.height, o.bottom()});
        xs.insert(xs.end(), {o.x - size.width, o.right()});
      }
      for (const auto& other : sides) {
        // The same for the edges that decide on which side the display lies. The main monitor is
        // in both lists, so some offsets come up twice, which costs time but does not change the
        // answer.
        ys.insert(ys.end(), {other.second.y - size.height, other.second.bottom()});
        xs.insert(xs.end(), {other.second.x - size.width, other.second.right()});
      }
      for (const PixelRect& o : apart) {
        // One pixel further off than above, because flush would already be contact with a piece
        // set apart. A piece that ends at y = 500 gives 501 here, the nearest spot that is still
        // clear.
        ys.insert(ys.end(), {o.y - size.height - 1, o.bottom() + 1});
        xs.insert(xs.end(), {o.x - size.width - 1, o.right() + 1});
      }
      std::vector<PixelRect> candidates;
      // Left and right of the target with the offsets in y, and below that, above and under it
      // with the offsets in x. Together these cover the four sides on which it can hang.
      for (const int x : {target.x - size.width, target.right()}) {
        for (const int y : ys) candidates.push_back({x, y, size.width, size.height});
      }
      for (const int y : {target.y - size.height, target.bottom()}) {
        for (const int x : xs) candidates.push_back({x, y, size.width, size.height});
      }
      for (const PixelRect& rect : candidates) {
        // The offsets were collected from everything on the desktop, so many of them lie beyond
        // the ends of this target's edge. Those do not touch it and are dropped before the dearer
        // test.
        if (!rect.touches(target) || !fits(rect)) continue;
        found.push_back(rect);
        if (first) return found;
      }
    }
    return found;
  }

  std::optional<std::string> orderAndSidesStay() const {
    // A display of another size may have to leave a side to stay clear of the others, and those
    // that hang on it follow it; one of two places that the user made to overlap must move.
    const bool isAllAtSavedSizes = std::ranges::all_of(present_, [&](const auto& entry) {
      return !saved_.contains(entry.first) || isAtSavedSize(entry.first);
    });
    // Where one of these holds, some display may be forced off its side, and the check would blame
    // the arrangement for it. A display without a saved place does not count as being at another
    // size.
    if (!isLaidOutAtThisScale() || leansOnAMonitorThatIsGone() || !isAllAtSavedSizes ||
        anyPlacesOverlap()) {
      return std::nullopt;
    }
    // The two lists run in step: places[i] is where number i belongs and now[i] is where it
    // stands. Index 0 is the main monitor, so the sides that displays keep of it are checked along
    // with those between displays.
    std::vector<std::pair<std::string, PixelRect>> places{{"main", kMain}};
    std::vector<PixelRect> now{kMain};
    for (const auto& [key, shown] : present_) {
      if (!saved_.contains(key)) continue;
      places.emplace_back(key, placeOf(key));
      now.push_back(*standing(key));
    }
    for (std::size_t a = 0; a < places.size(); ++a) {
      // Stopping before a looks at each pair once. That is enough, because lying right of
      // something is the same fact as the other lying left of it.
      for (std::size_t b = 0; b < a; ++b) {
        const bool kept = keepsASide(places[a].second, places[b].second, now[a], now[b], slack());
        // Counts pairs, kept or not, and not events. Four saved displays and the main monitor make
        // ten in a single check, so this number grows much faster than the others.
        ++premises_[order];
        // The search for an excuse is dear, so it runs only after a side has been lost.
        if (!kept && !hasToGiveUpASide(places[a].first, places[b].first)) {
          return places[a].first + " left its side of " + places[b].first;
        }
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> aMoveByTheUserStays() const {
    // For events other than a move there is nothing to check, and the premise is not counted.
    if (!movedByUser_) return std::nullopt;
    ++premises_[moved];
    const PixelRect wanted = choices_.at(*movedByUser_).rect;
    // Holds for the pixel and for the size, as the whole rect is compared. This is read after
    // saving and arranging again, so a move that is pulled to the rounded place by the saving
    // would fail here.
    if (*standing(*movedByUser_) != wanted) {
      return *movedByUser_ + " stands at " + describe(*standing(*movedByUser_)) +
             ", put by the user at " + describe(wanted);
    }
    const Rect& place = saved_.at(*movedByUser_);
    // The saved origin has to be the point nearest to the pixels that the user chose: 1920,301 at
    // 1.5 must be saved as 1280,201. Rounding down would give 200 and drift a little with each
    // move.
    if (place.origin != Point{std::round(wanted.x / scale_), std::round(wanted.y / scale_)}) {
      return *movedByUser_ + " was not saved to the nearest point";
    }
    return std::nullopt;
  }

  std::optional<std::string> onlyTheUsersPlacesAreSaved() const {
    for (const auto& [key, place] : saved_) {
      const auto before = savedBefore_.find(key);
      // A place saved for the first time belongs to a newcomer and is allowed without a choice.
      // Afterwards a change of origin or size has to go back to the user.
      if (before == savedBefore_.end() || before->second == place) continue;
      const auto choice = validChoice(key);
      if (!choice) return key + "'s place was saved, which the user did not choose";
      // A change is right only if it is the rounded place of a choice that counts now, at this
      // scale and this size. It would be wrong, for instance, to save where a display stands while
      // it has closed up for one that is away.
      if (place.origin != Point{std::round(choice->x / scale_), std::round(choice->y / scale_)}) {
        return key + " was saved away from where the user put it";
      }
    }
    return std::nullopt;
  }

  std::optional<std::string> savingMovesNothing() const {
    // A newcomer finds no first place that saving keeps where the places already overlap.
    if (!isLaidOutAtThisScale() || anyPlacesOverlap()) return std::nullopt;
    // Compares the first arrangement of the event with the second one. Where nothing was saved
    // both are the same map, and the loop finds no difference.
    for (const auto& [id, rect] : shownBeforeSaving_) {
      const PixelRect after = standing_.at(id);
      // A first place off the grid of points comes back at whole points.
      const auto point = [&](int pixel) { return std::round(pixel / scale_); };
      // Compared in points, so a newcomer that first stood at an odd pixel may come back a pixel
      // off. At 2, 1001 and 1002 are both point 501 and count as the same spot; 1001 and 1003 do
      // not.
      if (point(after.x) != point(rect.x) || point(after.y) != point(rect.y)) {
        return "display " + std::to_string(id) + " moved from " + describe(rect) + " to " +
               describe(after) + " once the places were saved";
      }
    }
    return std::nullopt;
  }

  // Draws an order of arrival, other ids and another position of the whole screen, and asks
  // whether the outcome is the same. It catches an arrangement that remembers where displays
  // stood, favours low ids or works from absolute pixels.
  std::optional<std::string> dependsOnlyOnTheState() const {
    std::vector<std::string> order;
    for (const auto& [key, shown] : present_) order.push_back(key);
    std::ranges::shuffle(order, shuffle_);
    std::uniform_int_distribution<int> offset(0, 4000);
    // Each offset is drawn by a statement of its own, so that a seed gives the same dx and dy
    // whatever order a compiler evaluates arguments in.
    const int dx = offset(shuffle_);
    const int dy = offset(shuffle_);
    return differsWhenComingAnew(order, 900 + offset(shuffle_), dx, dy);
  }

  /// Where a fresh arrangement, told the same places and choices, puts the same displays that come
  /// in `order` under other ids, on a screen moved by `dx`, `dy`, if not where they stand.
  std::optional<std::string> differsWhenComingAnew(const std::vector<std::string>& order,
                                                   DisplayId firstId, int dx, int dy) const {
    DesktopArrangement::Screen moved = screen();
    // The main monitor moves along with the others, and saved places count from its corner. The
    // places are therefore handed over unchanged, while the choices, which are in pixels of the
    // screen, have to be moved.
    moved.main = moved.main.movedBy(dx, dy);
    for (PixelRect& other : moved.others) other = other.movedBy(dx, dy);

    // Starts without history: it has not seen the displays at earlier spots, nor those that have
    // come and gone. What it knows is the saved places, the choices and the screen.
    DesktopArrangement fresh;
    fresh.rememberPlaces(saved_);
    std::map<DisplayId, Extent> extents;
    std::map<DisplayId, std::string> keys;
    std::map<std::string, DisplayId> ids;
    DisplayId id = firstId;
    for (const std::string& key : order) {
      fresh.add(id, key);
      ids[key] = id;
      keys[id] = key;
      extents[id] = pixels(present_.at(key).size);
      ++id;
    }
    // In the order in which the user gave them, which decides between places that overlap.
    std::vector<std::pair<std::string, Choice>> choices(choices_.begin(), choices_.end());
    // choices_ is ordered by key, which says nothing about time, so the choices are sorted by when
    // they were made before they are given again.
    std::ranges::sort(choices, {}, [](const auto& entry) { return entry.second.order; });
    for (const auto& [key, choice] : choices) {
      // Each is given with the scale that it was made at, which may differ from the present one.
      // Passed with today's scale, an old choice would count as fresh and the comparison would
      // fail for no reason.
      fresh.choose(ids.at(key), choice.rect.movedBy(dx, dy),
                   {.main = moved.main, .scale = choice.scale});
    }
    for (const auto& [freshId, rect] : fresh.arrange(moved, extents)) {
      // Moved back by the same distance before comparing, as the displays under test stand on the
      // screen that was not moved.
      const PixelRect back = rect.movedBy(-dx, -dy);
      if (back != *standing(keys.at(freshId))) {
        return keys.at(freshId) + " stands at " + describe(*standing(keys.at(freshId))) +
               " but at " + describe(back) + " when the same displays come anew";
      }
    }
    return std::nullopt;
  }

 public:
  /// Where the present displays would stand otherwise if they came in some other order.
  std::optional<std::string> differsInAnyOrderOfArrival() const {
    std::vector<std::string> order;
    // Coming from a map, the keys are sorted, which is the first permutation. next_permutation()
    // therefore goes through all of them, 24 for four displays, before found turns false.
    for (const auto& [key, shown] : present_) order.push_back(key);
    do {
      // The ids start at 1 and the screen is not moved, so the order of arrival, and with it the
      // id that each display gets, is the one thing that varies. This goes through the orders one
      // by one, where the rule draws a single one.
      if (auto differs = differsWhenComingAnew(order, 1, 0, 0)) return differs;
    } while (std::ranges::next_permutation(order).found);
    return std::nullopt;
  }

  /// How often each rule's premise held, so that a walk shows what it tried.
  const std::array<int, premiseCount>& premises() const { return premises_; }

 private:
  double scale_;
  // The object under test. Apart from the copies made by moveTargets(), it lives through the whole
  // script, so anything that it wrongly remembers from earlier events can show.
  DesktopArrangement arrangement_;
  // The monitors besides the main one. usersMonitors() and screen() put the main one in front.
  std::map<std::string, PixelRect> monitors_;
  // In points, by device key. Entries are added and replaced but not removed when a display
  // leaves, which is what lets it find its place again.
  std::map<std::string, Rect> saved_;
  std::map<std::string, double> savedAtScale_;
  std::map<std::string, std::map<std::string, PixelRect>> monitorsWhenSaved_;
  // The saved places as they were before the last event, which is what tells a changed place from
  // one that was saved long ago.
  std::map<std::string, Rect> savedBefore_;
  std::map<std::string, Shown> present_;
  // Held for present displays only: leaving erases the entry. One whose size or scale does not fit
  // stays here and rests until it fits again.
  std::map<std::string, Choice> choices_;
  int choicesMade_ = 0;
  std::optional<std::string> movedByUser_;
  std::map<DisplayId, PixelRect> standing_;
  // Where the displays stood after the first of the two arrangements in settle(), before the new
  // places were known.
  std::map<DisplayId, PixelRect> shownBeforeSaving_;
  // Goes up and is not reset, so an id is not used twice on one desk. The reuse of an id has a
  // test of its own.
  DisplayId nextId_ = 1;
  std::vector<std::string> history_;
  // The rules are const because they must not change the desk, but one of them draws random
  // numbers, and counting the premises writes too; both members are therefore mutable and play no
  // part in where displays stand.
  mutable std::mt19937 shuffle_;
  mutable std::array<int, premiseCount> premises_{};
};

// The text is what a failure prints in front of the reason. The first entry has to stay first,
// because the rules below it read each present display's place without checking that it exists.
const std::array<std::pair<const char*, Desk::Rule>, 10> Desk::kRules{{
    {"every present display has a place", &Desk::everyPresentDisplayHasAPlace},
    {"nothing overlaps", &Desk::nothingOverlaps},
    {"with all present, each stands at its place", &Desk::allPresentStandAtTheirPlaces},
    {"what the user joined stays joined", &Desk::joinedStayJoined},
    {"what the user set apart stays apart", &Desk::apartStayApart},
    {"order and sides stay", &Desk::orderAndSidesStay},
    {"a move by the user stays", &Desk::aMoveByTheUserStays},
    {"only the user's places are saved", &Desk::onlyTheUsersPlacesAreSaved},
    {"saving moves nothing", &Desk::savingMovesNothing},
    {"the places depend only on the state", &Desk::dependsOnlyOnTheState},
}};

std::vector<std::string> Desk::brokenRules() const {
  std::vector<std::string> broken;
  for (const auto& [rule, holds] : kRules) {
    // A rule gives nothing when it holds, or does not apply, and otherwise the reason. The others
    // still run after one has failed, so a single report shows all that an event broke.
    if (const auto why = (this->*holds)()) broken.push_back(std::string(rule) + ": " + *why);
    // The other rules look at every present display's place.
    if (holds == &Desk::everyPresentDisplayHasAPlace && !broken.empty()) break;
  }
  return broken;
}

/// A saved place in points, or a place where a display stands in pixels.
struct Place {
  // Used for both directions of a test. In a desk's saved places the numbers are points; in the
  // expectations of a step they are pixels. At a scale of 1 the two agree, which is why one list
  // can serve as both.
  std::string_view key;
  int x = 0;
  int y = 0;
  // Matters for a saved place, whose size it swaps. run() compares corners and does not look at
  // it.
  bool isTurned = false;
};

/// Events, and where the displays named stand after the last of them.
struct Step {
  std::string_view events;
  // May name some of the displays or none. With an empty list the script still has a purpose, as
  // the rules are checked after each of its events.
  std::vector<Place> expected;
};

// The words are views into the given text, which has to outlive them. In the table a long script
// is made of several literals, so each but the last must end in a space or two events would run
// together.
std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t from = 0; from < text.size();) {
    // For the last word find() gives npos, and min() turns that into the end of the text. from
    // then lies one past the end, which stops the loop. Two spaces in a row give an empty word,
    // which is skipped.
    const std::size_t to = std::min(text.find(' ', from), text.size());
    if (to > from) words.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  return words;
}

Desk deskWith(const std::vector<Place>& saved, double scale = 1) {
  // The places are taken as saved at this scale. A case that wants them older than a change of
  // scale starts at 1 and has "x2" among its events.
  Desk desk(scale);
  for (const Place& place : saved) {
    desk.remember(place.key, {double(place.x), double(place.y)}, place.isTurned);
  }
  return desk;
}

/// Applies each event, checking every rule after it, then where the displays stand.
void run(Desk& desk, const Step& step) {
  for (const std::string_view event : wordsOf(step.events)) {
    desk.apply(event);
    // Checked after each event and not just at the end, so a state that is wrong for a moment and
    // then heals is caught too. ADD_FAILURE() lets the script go on, and the later failures may
    // help to see what happened.
    for (const std::string& broken : desk.brokenRules()) {
      ADD_FAILURE() << "after " << event << ": " << broken << "\n" << desk.state();
    }
  }
  for (const Place& place : step.expected) {
    const auto standing = desk.standing(std::string(place.key));
    // Leaves run() if the display is not there, since the next line would read an empty optional.
    // The caller goes on with its next step.
    ASSERT_TRUE(standing) << place.key << " after " << step.events;
    EXPECT_EQ((std::pair{standing->x, standing->y}), (std::pair{place.x, place.y}))
        << place.key << " after " << step.events << "\n"
        << desk.state();
  }
}

// Edge to edge from the main monitor: 1920 + 800 = 2720, and 2720 + 960 = 3680. When Slate turns
// it is 600 wide instead of 960, so Pad has to come in to 2720 + 600 = 3320; when Tab turns, Slate
// goes to 1920 + 600 = 2520.
const std::vector<Place> kInARow{{"Tab", 1920, 0}, {"Slate", 2720, 0}, {"Pad", 3680, 0}};
// A gap of 80 pixels between the main monitor and Slate. Without Slate the other two move left by
// its 960: Pad from 2960 to 2000 and Tab from 3984 to 3024. The gap is the user's, so Pad must not
// go on to 1920.
const std::vector<Place> kGapFirst{{"Slate", 2000, 0}, {"Pad", 2960, 0}, {"Tab", 3984, 0}};
// Pad ends at 1920 + 1024 = 2944 and Slate begins at 3024, again 80 pixels on. When Pad leaves,
// the others move by its 1024, Slate to 2000 and Tab to 2960, and the 80 pixels now lie beside the
// main monitor.
const std::vector<Place> kGapInside{{"Pad", 1920, 0}, {"Slate", 3024, 0}, {"Tab", 3984, 0}};
// Slate begins 1024 pixels beyond the main monitor and Tab touches it at 2944 + 960 = 3904, so the
// two form a piece that touches nothing else. Without Slate, Tab takes its spot at 2944 and does
// not come to 1920; without Pad, on the far side, neither moves.
const std::vector<Place> kIsland{{"Pad", -1024, 0}, {"Slate", 2944, 0}, {"Tab", 3904, 0}};
// Tab hangs under Pad, 120 pixels in from its left edge. Without Slate, Pad moves by 960 to 1920
// and Tab goes with it to 2040, which keeps the 120 pixels.
const std::vector<Place> kBelowTheLast{{"Slate", 1920, 0}, {"Pad", 2880, 0}, {"Tab", 3000, 768}};
// Slate ends at x = 0 and begins at y = 1160, below the main monitor's edge at 1080, so it touches
// Tab and not the monitor. Without Tab it moves up by Tab's 600 to 560, where it meets the left
// edge of the monitor.
const std::vector<Place> kAroundACorner{{"Tab", 0, 1080}, {"Slate", -960, 1160}};

// Plays fixed scripts and pins where the displays end. The long ones read like walks cut short by
// a failure: their early events set up saved and hand-given places, and what the case is named for
// happens at the end.
TEST(DesktopArrangement, KeepsTheSavedOrderWhileDisplaysComeGoAndTurn) {
  const struct {
    // Printed with a failure, so it should say what is special about the layout and what is
    // expected of it.
    std::string_view situation;
    // In points, at a scale of 1 when the desk is made. An empty list means that the script itself
    // makes the places, as newcomers and moves are saved on the way.
    std::vector<Place> saved;
    // Run one after the other on the same desk, so a step starts from what the one before it left.
    // Splitting a script into two steps allows the places to be checked in the middle.
    std::vector<Step> steps;
  } cases[] = {
      {"turning the middle one moves those beyond it, and back",
       kInARow,
       {{"+Tab +Slate +Pad", kInARow},
        {"~Slate", {{"Tab", 1920, 0}, {"Slate", 2720, 0}, {"Pad", 3320, 0}}},
        {"~Slate", kInARow},
        {"-Tab +Tab ~Slate", {{"Tab", 1920, 0}, {"Slate", 2720, 0}, {"Pad", 3320, 0}}},
        {"~Slate -Pad +Pad ~Tab", {{"Tab", 1920, 0}, {"Slate", 2520, 0}, {"Pad", 3480, 0}}},
        {"-Slate +Slate ~Pad", {{"Tab", 1920, 0}, {"Slate", 2520, 0}, {"Pad", 3480, 0}}},
        {"~Tab ~Pad", kInARow}}},
      {"the last two come back without the first, in either order",
       kInARow,
       {{"+Slate +Pad", {{"Slate", 1920, 0}, {"Pad", 2880, 0}}},
        {"-Slate -Pad +Pad", {{"Pad", 1920, 0}}},
        {"+Slate", {{"Slate", 1920, 0}, {"Pad", 2880, 0}}},
        {"+Tab", kInARow}}},
      {"a gap before the first stays while it is away",
       kGapFirst,
       {{"+Slate +Pad +Tab", kGapFirst},
        {"-Slate", {{"Pad", 2000, 0}, {"Tab", 3024, 0}}},
        {"+Slate", kGapFirst}}},
      {"a gap beyond the one that leaves stays",
       kGapInside,
       {{"+Pad +Slate +Tab", kGapInside},
        {"-Pad", {{"Slate", 2000, 0}, {"Tab", 2960, 0}}},
        {"+Pad", kGapInside}}},
      {"an island stays apart, and closes up within itself",
       kIsland,
       {{"+Pad +Slate +Tab", kIsland},
        {"-Slate", {{"Pad", -1024, 0}, {"Tab", 2944, 0}}},
        {"+Slate", kIsland},
        {"-Pad", {{"Slate", 2944, 0}, {"Tab", 3904, 0}}},
        {"-Slate", {{"Tab", 2944, 0}}}}},
      {"arrivals in the reverse of the saved order never float apart",
       {{"Slate", 1920, 0}, {"Pad", 2880, 0}, {"Tab", 3904, 0}},
       {{"+Tab", {{"Tab", 1920, 0}}},
        {"+Pad", {{"Pad", 1920, 0}, {"Tab", 2944, 0}}},
        {"+Slate", {{"Slate", 1920, 0}, {"Pad", 2880, 0}, {"Tab", 3904, 0}}}}},
      {"a newcomer beside one that closed up carries nothing off",
       {{"Tab", 1120, -600}, {"Pad", 1400, -1368}},
       {{"+Tab +Pad", {{"Tab", 1120, -600}, {"Pad", 1400, -1368}}},
        {"-Tab", {{"Pad", 1400, -768}}},
        // Right of Pad, its first place would be saved beside where Pad stands in for Tab, and
        // mean another place once saved.
        {"+Slate", {{"Pad", 1400, -768}, {"Slate", 1920, 0}}},
        {"~Pad ~Pad", {{"Pad", 1400, -768}, {"Slate", 1920, 0}}},
        {"+Tab", {{"Tab", 1120, -600}, {"Pad", 1400, -1368}, {"Slate", 1920, 0}}}}},
      {"a piece that faces the desktop on no axis closes up and stays joined",
       {{"Pad", -768, 300, true}, {"Tab", -1568, 1100}, {"Slate", -1568, 1700}},
       {{"+Pad^ +Tab +Slate", {{"Pad", -768, 300}, {"Tab", -1568, 1100}, {"Slate", -1568, 1700}}},
        {"-Pad", {{"Tab", -800, 856}, {"Slate", -800, 1456}}},
        {"+Pad^", {{"Pad", -768, 300}, {"Tab", -1568, 1100}, {"Slate", -1568, 1700}}}}},
      {"a display beside a corner stays joined",
       kAroundACorner,
       {{"+Tab +Slate", kAroundACorner},
        {"-Tab", {{"Slate", -960, 560}}},
        {"+Tab", kAroundACorner}}},
      {"one that returns puts every display back at once",
       kBelowTheLast,
       {{"+Pad +Tab", {{"Pad", 1920, 0}, {"Tab", 2040, 768}}}, {"+Slate", kBelowTheLast}}},
      {"a place given by hand beside one that leaves closes up, and stays when it returns",
       {{"Slate", 1920, 0}},
       {{"+Slate +Tab", {{"Slate", 1920, 0}, {"Tab", 2880, 0}}},
        {"Tab>2880,300", {{"Tab", 2880, 300}}},
        {"-Slate", {{"Tab", 1920, 300}}},
        {"+Slate", {{"Slate", 1920, 0}, {"Tab", 2880, 300}}}}},
      {"the user's place given over the older place of one that closed up wins",
       {{"Slate", 1920, 0}},
       {{"+Slate +Tab Tab>2880,300 -Slate", {{"Tab", 1920, 300}}},
        {"+Pad Pad>2720,300", {{"Tab", 1920, 300}, {"Pad", 2720, 300}}}}},
      {"one that the user leaves apart, by moving what it touched, stays where it is",
       {},
       {{"x1.5 +Tab +Slate Slate>354,-900 -Tab +Phone",
         {{"Slate", 354, -900}, {"Phone", 1794, -900}}},
        {"Slate>-34,-900", {{"Slate", -34, -900}, {"Phone", 1794, -900}}}}},
      {"one put by hand on a neighbour that turns stays where it still touches it, and neither "
       "carries off the other",
       {},
       {{"x2 +Slate +Phone Phone>2751,-780", {{"Slate", 1920, 0}, {"Phone", 2751, -780}}},
        {"~Slate", {{"Slate", 1920, 0}, {"Phone", 2751, -780}}}}},
      {"a newcomer takes no place that only one standing in for another holds up",
       {},
       {{"x2 +Phone +Tab^ -Phone +Pad", {{"Tab", 1920, 0}, {"Pad", -128, 1080}}},
        {"+Phone", {{"Phone", 1920, 0}, {"Tab", 3608, 0}, {"Pad", -128, 1080}}}}},
      {"closing up keeps each display on its side of every other",
       {},
       {{"x2 +Slate +Tab -Tab +Pad +Tab -Slate", {{"Pad", 0, 1080}, {"Tab", 1920, -120}}}}},
      {"one with no room beside what it hangs on goes against another, on its sides",
       {},
       {{"x1.5 +Phone +Slate^ +Tab ~Tab +Pad ~Tab -Slate",
         {{"Tab", 3186, 0}, {"Pad", 3186, 900}}}}},
      {"one set apart keeps its gap at another size, and what hangs on it stays apart",
       {},
       {{"x1 +Phone^ +Tab +Pad^ -Pad +Slate +Pad Phone>1326,1080",
         {{"Tab", 2310, 0}, {"Pad", 3110, 0}}}}},
      {"one set apart that meets only a corner slides out, still apart",
       {},
       {{"x1 +Pad^ -Pad +Tab +Pad ~Pad -Tab ~Pad +Slate +Tab^ -Pad ~Tab Tab>1920,345 -Tab +Pad "
         "+Phone +Tab^ Pad>-1024,-210 Slate>391,-600",
         {}}}},
      {"one set apart with no room out on its side goes where it keeps its sides",
       {},
       {{"x1.5 +Phone Phone>-883,1080 -Phone +Tab Tab>1920,429 +Pad +Tab^ Tab>1920,-468 -Pad "
         "+Slate +Phone^ +Pad Phone>1920,750 -Tab",
         {}}}},
      {"one that closes up keeps its side of one given a place by hand, with nothing in its way",
       {},
       {{"x1.5 +Slate -Slate +Tab Tab>911,-900 +Pad +Phone -Pad",
         {{"Tab", 911, -900}, {"Phone", 2111, -900}}}}},
      {"of two that close up onto one display, the nearer goes first",
       {},
       {{"x1.5 +Tab +Pad^ ~Pad +Phone^ -Tab ~Pad", {{"Phone", 1920, 900}, {"Pad", 2505, 0}}}}},
      {"one at another size with no room on its sides stays joined",
       {},
       {{"x2 +Above +Pad Pad>467,-2436 -Above ~Pad ~Pad +Phone Phone>436,-780 ~Phone", {}}}},
      {"one that closes up keeps off a display set apart",
       {},
       {{"x2 +Slate +Phone -Slate +Pad +Tab ~Phone Pad>-1450,1080", {}}}},
      {"one that closes up keeps off a newcomer that the user's move set apart",
       {},
       {{"x1.5 +Tab +Pad -Tab +Slate +Phone Slate>-1440,878", {}}}},
      {"a piece set apart keeps off the displays joined to the desktop",
       {},
       {{"x1.5 +Slate +Tab Slate>-621,1080 -Slate -Tab +Phone +Pad +Tab^ ~Tab Phone>1920,229 "
         "-Phone +Phone ~Pad",
         {}}}},
      {"a piece set apart across its missing parent stays apart",
       {},
       {{"x2 +Pad Pad>1920,-942 +Slate +Phone^ Pad>1672,1080 +Tab^ -Tab -Pad -Slate", {}}}},
      {"a piece that meets the desktop only at a corner stays apart when one of it leaves",
       {},
       {{"x1.5 +Slate +Tab Slate>-621,1080 -Slate -Tab +Phone +Pad +Tab^ ~Tab Phone>1920,229 -Pad",
         {{"Tab", 3360, 0}}}}},
      {"two places given by hand that overlap by a pixel keep their sides",
       {},
       {{"x2 +Pad +Left Pad>-944,-1536 +Phone ~Pad Phone>-2631,-780 ~Pad",
         {{"Phone", -2631, -780}, {"Pad", -943, -1536}}}}},
      {"a place given against one at a saved place stays to the pixel when that one returns",
       {},
       {{"x2 +Right x1.5 +Tab +Phone Tab>3277,1050 Phone>2011,1417 -Tab +Tab",
         {{"Tab", 3277, 1050}, {"Phone", 2011, 1417}}}}},
      {"a place given against one at its own place stays, where without it that one would close "
       "up elsewhere",
       {},
       {{"x1 +Pad +Tab ~Pad Tab>1308,-600 +Phone^ +Slate^ Tab>1308,-658",
         {{"Tab", 1308, -658}, {"Phone", 2108, -844}, {"Slate", 2498, -960}}}}},
      {"a place given by hand over the saved place of one that came back is no piece set apart",
       {},
       {{"x2 +Slate +Tab^ Slate>-394,1080 +Pad +Phone ~Phone -Slate ~Pad ~Phone ~Pad "
         "Phone>-162,1137 +Slate Pad>-1597,2280",
         {{"Pad", -1597, 2280}, {"Slate", -394, 1080}}}}},
      {"a place given against one put by hand a pixel off a monitor is joined, and follows it",
       {},
       {{"x1 +Slate^ +Tab +Pad +Phone x1.5 +Right -Slate -Pad -Phone +Pad^ Tab>3600,1001 +Slate "
         "+Phone ~Slate Slate>2700,1539 ~Tab ~Pad Pad>-1536,-447 Tab>-1355,-1647 Phone>-455,-1486 "
         "Pad>-1536,18 +Above ~Phone",
         {{"Phone", 0, -2166}, {"Tab", -900, -2327}}}}},
      {"a place given beside a turned display moves nothing, whichever side of it that one's place "
       "lies",
       {},
       {{"x1.5 +Pad +Phone +Slate x2 -Slate ~Pad +Slate Slate>-128,-1200 +Above ~Phone "
         "Pad>1796,-2048 -Pad ~Slate +Pad^ Phone>1699,-3736",
         {{"Phone", 1699, -3736}, {"Slate", 0, -2820}, {"Pad", 1796, -2048}}}}},
      {"a piece set apart stays at its places where a turned display fills its gap",
       {},
       {{"x2 +Phone ~Phone +Slate +Pad +Tab Slate>3698,488",
         {{"Pad", 1920, 1688}, {"Tab", 3968, 1688}, {"Slate", 3698, 488}}}}},
      {"a place given beside a display whose place a monitor covers moves nothing",
       {},
       {{"x1.5 +Slate^ +Tab +Phone +Pad^ -Tab -Pad -Slate -Phone +Tab +Phone +Slate +Pad ~Pad "
         "-Slate ~Phone Pad>-1152,-362 +Above -Pad ~Phone -Tab Phone>-1266,-804 -Phone +Slate^ "
         "+Tab Slate>-900,-825 ~Tab +Pad +Left +Phone Tab>-1918,-2004",
         {{"Tab", -1918, -2004},
          {"Phone", -1266, -804},
          {"Slate", -3716, -825},
          {"Pad", -2816, -72}}}}},
      {"a newcomer beside a turned display, its place saved apart from that one's, stays where it "
       "came",
       {},
       {{"x2 +Tab^ Tab>-1200,-298 +Phone Phone>-2706,-1078 -Phone -Tab +Slate^ Slate>-681,1080 "
         "Slate>1920,-808 ~Slate +Pad",
         {{"Slate", 1920, -120}, {"Pad", 3840, -120}}}}},
      {"a newcomer beside a turned display stays where it came, also where a missing display's "
       "place lies nearer to its own",
       {},
       {{"x2 +Slate Slate>-1920,916 ~Slate +Tab^ +Phone Slate>564,1080 Tab>-1200,-382 "
         "Phone>1920,-218 -Slate ~Tab -Phone -Tab +Slate +Tab +Pad",
         {{"Slate", 564, 1080}, {"Pad", 2484, 1080}}}}},
      {"one set apart finds room around a turned display and what hangs on it, still apart",
       {},
       {{"x1.5 +Pad^ Pad>-1152,-521 +Phone^ +Slate^ Phone>568,-1266 Pad>1153,-2172 -Phone +Phone",
         {{"Pad", 1835, -1536}, {"Slate", 3572, 0}}}}},
      {"a turned display gives way to one that stands at its own place",
       {{"Pad", 1920, 0}, {"Slate", 1920, 800}},
       {{"+Pad +Slate", {{"Pad", 1920, 0}, {"Slate", 1920, 800}}},
        {"~Pad", {{"Slate", 1920, 800}, {"Pad", 1920, -224}}}}},
      {"one whose place meets a turned display and a monitor hangs on the monitor, at its place",
       {{"Pad", 1920, 0}, {"Slate", 1920, 768}},
       {{"+Pad^ +Slate", {{"Slate", 1920, 768}, {"Pad", 1920, -256}}}}},
      {"a place given against one at its own place stays where what makes room for it leaves that "
       "one joined only through it",
       {},
       {{"x2 +Phone +Slate^ Phone>432,-780 +Pad^ +Above +Tab x1.5 Slate>2742,-215 -Phone ~Pad "
         "Pad>-1536,-1054 +Phone Phone>1295,-1485 -Slate Tab>1920,-205 +Slate -Tab -Slate -Phone "
         "+Phone^ +Tab^ ~Phone +Slate ~Slate Phone>2680,-800",
         {{"Phone", 2680, -800}, {"Slate", 2742, -215}, {"Tab", 1780, -1200}}}}},
      {"of two places given by hand that hold nothing up, the older gives way, and the newer stays "
       "where that leaves it held up",
       {},
       {{"x2 +Slate^ +Tab +Phone +Pad x1 -Pad -Phone Tab>728,1080 x2 -Slate -Tab +Slate^ +Pad^ "
         "~Slate Slate>1627,1080 -Slate -Pad +Phone^ +Slate +Tab ~Phone +Pad ~Tab "
         "Pad>-420,1678 ~Tab -Slate Phone>-52,3360",
         {{"Phone", -52, 3360}, {"Tab", 1456, 2160}, {"Pad", -592, 1080}}}}},
      {"an older place given by hand that only a newer one holds up stays where one whose own "
       "place given gave way holds it up off its sides",
       {},
       {{"x1 +Right +Slate -Slate +Tab +Above +Phone +Pad^ Pad>3172,-1024 +Slate "
         "Phone>3717,-1414 Slate>3603,0 -Pad Tab>4290,-600",
         {{"Tab", 4290, -600}, {"Slate", 3603, 0}, {"Phone", 3377, -390}}}}},
      {"one whose place given by hand gave way closes up under another place given, though a "
       "missing display's place joins that one to the desktop",
       {},
       {{"x2 +Above +Phone x1 +Slate +Pad^ Pad>-60,-1924 +Tab Tab>-851,-900 Phone>-1354,-1290 -Pad",
         {{"Tab", -800, -900}, {"Phone", -1354, -1290}}},
        {"Slate>-715,-1890",
         {{"Tab", -800, -900}, {"Phone", -1354, -1290}, {"Slate", -715, -1890}}}}},
      {"one whose place given by hand gave way and closes up may leave its side of another place "
       "given that only it holds up, which stays, with what hangs on it",
       {},
       {{"x1.5 +Left +Slate +Pad +Tab^ ~Tab x2 Slate>-2104,1024 +Phone Pad>-445,2224 "
         "Tab>-2656,2224 Phone>215,1444 -Slate",
         {{"Tab", -1832, 1024}, {"Pad", -445, 2224}, {"Phone", 215, 1444}}}}},
      {"a move against a place given that only one whose own place given gave way holds up stays, "
       "that one leaving its side of the new place",
       {},
       {{"x1.5 +Slate^ +Pad +Phone -Slate -Pad +Tab +Pad +Slate x1 -Tab +Tab -Phone +Above +Phone^ "
         "-Slate +Slate^ -Pad Tab>1688,-600 +Pad^ ~Slate -Phone Slate>2324,-1200 Pad>2423,0 +Phone "
         "~Pad -Tab ~Pad",
         {{"Pad", 2423, 0}, {"Phone", 3607, 0}, {"Slate", 1756, -600}}},
        {"Phone>2968,-390", {{"Pad", 2423, 0}, {"Phone", 2968, -390}, {"Slate", 1756, -600}}}}},
      {"a move against a place given that one closing up beyond a missing display holds up "
       "stays, that one leaving its side of the new place",
       {},
       {{"x1 +Pad +Slate +Tab^ -Slate +Phone +Slate^ x2 -Tab +Tab +Above -Slate -Pad +Pad +Slate "
         "-Tab -Pad -Phone +Pad +Phone +Tab^ Pad>1440,-2250 -Tab Slate>3488,-2680 +Tab -Slate "
         "Tab>-160,-2215 +Slate -Pad",
         {{"Phone", 3840, 1536}, {"Slate", 1440, -1330}, {"Tab", -160, -2215}}},
        {"Phone>171,-2995",
         {{"Phone", 171, -2995}, {"Slate", 1440, -1330}, {"Tab", -160, -2215}}}}},
      {"one whose place given by hand gave way keeps its sides of what was not given by hand, "
       "where the places given that it would hold up give way",
       {},
       {{"x1 +Slate +Pad +Tab ~Tab +Phone^ +Above Slate>960,1083 -Slate +Slate -Above "
         "Tab>-187,-800 "
         "Tab>360,1289 Phone>1520,-844 ~Pad -Tab ~Pad ~Phone +Tab ~Pad Phone>1543,-390 ~Phone "
         "Phone>1920,881 Pad>2310,1657 Pad>1925,1725 Tab>160,1622 Slate>960,1703 ~Pad ~Pad",
         {{"Pad", 1925, 1725}, {"Phone", 1920, 881}, {"Slate", 960, 1703}, {"Tab", 160, 1622}}},
        {"-Phone", {{"Pad", 1920, 1080}, {"Slate", 960, 1161}, {"Tab", 160, 1080}}}}},
      {"an older place given by hand gives way where holding it leaves the newest held up by "
       "nothing",
       {},
       {{"x1.5 +Pad +Tab +Slate +Phone -Tab ~Slate +Tab Slate>18,1080 -Phone -Tab -Slate +Tab "
         "+Slate ~Slate +Phone -Tab Phone>-1248,2474 +Tab^ -Phone x1 -Slate +Slate Pad>-1024,962 "
         "Slate>0,1199 +Phone ~Pad Tab>-85,2039",
         {{"Tab", -85, 2039}, {"Phone", -832, 1649}, {"Slate", 12, 1080}, {"Pad", -768, 625}}}}},
      {"a place given against one that stands off its own place stays, where what the user put "
       "against that place alone would close up onto the spot of the one it meets",
       {},
       {{"x2 +Pad ~Pad +Phone ~Pad +Tab +Slate ~Slate ~Phone +Left Phone>-393,1080 -Tab "
         "Slate>-1593,1790 +Tab^ ~Tab -Phone +Phone Pad>-393,2510 Tab>-3193,1651",
         {{"Tab", -3193, 1651},
          {"Slate", -1593, 1790},
          {"Pad", -393, 2510},
          {"Phone", -393, 1080}}}}},
      {"a place given against one that stands off its own place stays, where what the user put "
       "against that place alone has a saved place that others would hang on without it",
       {},
       {{"x2 +Slate Slate>-1920,188 +Pad ~Pad +Phone Slate>611,-1200 +Tab -Pad ~Slate x1.5 +Pad "
         "+Right ~Tab Slate>3335,1050 -Pad ~Tab +Pad Tab>4235,1236 -Phone ~Slate +Phone -Tab "
         "Slate>3355,1050 -Slate -Phone +Slate -Pad +Tab +Phone Phone>4200,465 +Pad ~Slate "
         "Pad>5466,976",
         {{"Pad", 5466, 976}, {"Phone", 4200, 465}, {"Tab", 4235, 1236}, {"Slate", 3335, 1050}}}}},
      {"of places given by hand that hold nothing up, the one that gives way is one whose giving "
       "way lets the newest stand",
       {},
       {{"x1.5 +Tab +Slate +Phone -Tab +Pad +Tab^ ~Phone Pad>1531,-1152 ~Phone Slate>3067,-1396 "
         "Tab>1932,0 ~Phone Phone>1236,-2418 -Pad +Pad^ Slate>2832,-29",
         {{"Slate", 2832, -29}, {"Tab", 1932, 0}, {"Pad", 1532, -1536}, {"Phone", 1236, -2802}}}}},
      {"one that closes up with what hangs on it keeps off a piece set apart",
       {},
       {{"x1 +Tab +Pad +Phone^ +Slate Phone>166,1080 Tab>556,1727 x2 Pad>1920,-387 -Slate -Phone "
         "+Phone -Tab Phone>232,-798 +Slate^ +Tab ~Tab -Phone +Phone ~Tab Pad>1920,500 "
         "Slate>2682,-1420 Tab>1886,-2620 -Pad",
         {{"Phone", 232, -798}, {"Slate", 1920, -18}, {"Tab", 3120, -1200}}}}},
      {"one a pixel off a monitor meets it, where at its place it meets only a place given by hand",
       {},
       {{"x2 +Pad^ +Phone +Tab +Slate -Tab -Pad -Slate +Pad +Tab +Slate -Tab -Phone -Slate -Pad "
         "+Phone Phone>1920,-263 +Tab +Pad^ +Slate^ Slate>1921,517 Tab>1524,-1463 Pad>3121,1397 "
         "-Phone",
         {{"Slate", 1920, 517}, {"Pad", 3120, 1397}, {"Tab", 1523, -1200}}}}},
      {"two that close up where no places keep them on their sides together stay joined",
       {},
       {{"x1 +Pad^ +Slate^ -Slate Pad>1193,-1024 +Tab^ +Slate^ +Phone Pad>1920,722 Phone>3115,-390 "
         "-Pad",
         {{"Slate", 1920, 0}, {"Phone", 2520, 0}, {"Tab", 1961, -1024}}}}},
      {"one put by hand a pixel off the place saved for it keeps its side as the user put it",
       {},
       {{"x2 +Phone +Above -Phone +Slate ~Slate +Tab^ ~Tab +Pad x1 +Phone Pad>-1024,-1122 "
         "~Tab x1.5 ~Slate -Phone +Phone^ -Pad ~Tab Phone>1543,1080 +Pad^ +Right "
         "Slate>961,2346 Tab>2401,2283 -Phone Pad>3600,445",
         {{"Pad", 3600, 445}, {"Tab", 2400, 1050}, {"Slate", 960, 1113}}}}},
      {"a place given against one given by hand stays where without that one only it would move "
       "what holds that one up",
       {},
       {{"x1.5 +Slate +Phone +Tab^ +Pad -Phone +Phone^ -Tab ~Phone +Tab^ Pad>-1536,-1096 -Pad "
         "Phone>-620,-585 Slate>-2060,-1466 +Above +Pad +Left Tab>-2960,-2058",
         {{"Tab", -2960, -2058},
          {"Slate", -2060, -1466},
          {"Pad", -2816, -566},
          {"Phone", -620, -1485}}}}},
      {"one that meets a place given by hand a pixel off a monitor moves with it as it meets the "
       "monitor",
       {},
       {{"x1.5 +Slate -Slate +Tab^ +Pad +Slate -Tab +Tab Pad>3121,900 Tab>1921,920 -Pad +Pad "
         "Slate>-1440,-756",
         {{"Tab", 1920, 920}, {"Pad", 3120, 900}}}}},
      {"one at its place does not move the pixels to meet a monitor plugged in where that takes it "
       "off a place given by hand",
       {{"Tab", 960, 526}},
       {{"x2 +Tab +Pad Pad>1920,2252", {{"Tab", 1920, 1052}, {"Pad", 1920, 2252}}},
        {"+Right", {{"Tab", 1920, 1052}, {"Pad", 1920, 2252}}},
        {"-Pad", {{"Tab", 1920, 1050}}}}},
      {"of two whose saved places overlap, the one at its place stands aside where only the other "
       "holds up the places given by hand",
       {},
       {{"x1.5 +Slate +Pad x2 -Slate +Tab^ Pad>1920,-570 +Phone +Slate Tab>772,-2170 ~Pad ~Phone "
         "Phone>1972,-3139",
         {{"Pad", 1920, -570}, {"Tab", 772, -2170}, {"Phone", 1972, -3139}, {"Slate", 4096, 0}}}}},
      {"of two whose saved places overlap, the one at its place stands aside where only the other "
       "holds up the places given by hand, at 1.5x",
       {},
       {{"x1 +Above x1.5 +Pad Pad>-1536,-770 +Tab -Pad Tab>-1200,-411 -Tab +Slate +Phone ~Slate "
         "+Tab Phone>-2152,489 Slate>-2202,-951 +Pad Phone>-1470,489",
         {{"Phone", -1470, 489},
          {"Slate", -2202, -951},
          {"Tab", -1200, -411},
          {"Pad", -3738, -770}}}}},
      {"one whose place lies the rounding off what it hangs on stays at its place where meeting "
       "that would push one that hangs on it onto a place given by hand",
       {{"Pad", 97, -768}, {"Phone", 1921, -768, true}, {"Slate", 960, 0}, {"Tab", 1121, -768}},
       {{"x2 +Pad Pad>194,-1536 +Tab +Phone^ +Slate",
         {{"Pad", 194, -1536}, {"Tab", 2242, -1536}, {"Phone", 3842, -1536}, {"Slate", 1920, 0}}}}},
      {"one whose place lies the rounding off what it hangs on meets it, though one that hangs on "
       "it at another size would find no room there",
       {},
       {{"x1.5 +Left +Slate ~Slate +Tab Tab>-1938,1024 +Pad^ -Tab +Phone ~Pad +Tab ~Phone",
         {{"Tab", -1938, 1024}}}}},
      {"one whose place lies the rounding off what it hangs on meets it where one that hangs on it "
       "would join it to the desktop only by moving the rounding to meet it",
       {},
       {{"x2 +Slate +Left +Phone ~Slate +Pad Slate>-2480,-1755 Phone>-2969,165 -Slate "
         "+Slate^ ~Phone ~Pad Pad>-3664,-3804 -Phone +Phone",
         {{"Phone", -2968, 166}, {"Slate", -2480, -1756}}}}},
      {"a place given against one that stands where the user put it by hand stays",
       {},
       {{"x1 +Slate^ +Above +Tab^ -Slate -Tab +Phone -Phone +Pad^ +Slate +Tab +Phone ~Tab ~Slate "
         "Slate>1309,1080 -Phone +Phone^ Phone>1920,-761 -Above -Pad +Pad ~Slate Slate>1304,-1361 "
         "Tab>2264,-1877 -Phone ~Slate +Phone Pad>2329,-1077",
         {{"Pad", 2329, -1077}, {"Tab", 2264, -1877}}}}},
      {"one that can stand at its place hangs on a place given by hand rather than on one that "
       "turned, which would carry it off",
       {},
       {{"x1.5 +Phone^ Phone>130,-1266 +Tab +Slate^ +Pad -Tab +Tab^ Tab>-770,-1460 ~Slate +Right",
         {{"Slate", 2580, 1050}, {"Pad", 4020, 0}}},
        {"Phone>3671,-1266", {{"Phone", 3671, -1266}, {"Slate", 2580, 1050}, {"Pad", 4020, 0}}}}},
      {"one whose place given by hand gave way closes up under the place given that it alone holds "
       "up, though a place given meets that one over the place of one that turned",
       {},
       {{"x1 +Pad +Phone^ ~Phone +Tab +Slate Slate>2737,-600 ~Tab Phone>3325,0 ~Pad",
         {{"Phone", 3325, 0}, {"Slate", 2481, -600}}},
        {"Tab>2725,81", {{"Tab", 2725, 81}, {"Phone", 3325, 0}, {"Slate", 2481, -600}}}}},
      {"one whose place given by hand gave way closes up under the place given that it alone holds "
       "up, though a place given meets that one over the place of one that turned, at 1.5x",
       {},
       {{"x2 +Slate x1.5 +Phone^ Phone>171,-1266 +Pad +Tab Pad>-1365,-2356 Slate>171,-2569 -Phone "
         "+Phone",
         {{"Pad", -1365, -1675}, {"Slate", 171, -2569}}},
        {"Tab>586,-1669", {{"Tab", 586, -1669}, {"Slate", 171, -2569}, {"Pad", -1365, -1675}}}}},
      {"a turned display that holds a place given up through one at its own place keeps that spot, "
       "where a nearer one would meet a newer place given directly",
       {},
       {{"x1 +Slate^ +Pad +Tab x1.5 +Phone Phone>183,1080 Slate>1449,1141 -Slate ~Tab +Slate^ "
         "Tab>549,2507 ~Phone",
         {{"Phone", 864, 1080}, {"Slate", 1449, 1142}, {"Tab", 549, 2507}}},
        {"Pad>-987,2335",
         {{"Pad", -987, 2335}, {"Phone", 864, 1080}, {"Slate", 1449, 1142}, {"Tab", 549, 2507}}}}},
      {"a turned display that holds up a chain of places given still holds it when the user puts "
       "one more against the chain",
       {},
       {{"x1.5 +Above +Left +Tab +Slate Tab>-302,1080 +Phone Phone>-1266,-1090 +Pad -Phone "
         "Pad>-2242,-1152 Slate>-3682,-190 +Phone^ -Left",
         {{"Pad", -2242, -1152}, {"Phone", -706, -186}, {"Tab", -302, 1080}}},
        {"Slate>-1970,-2052",
         {{"Slate", -1970, -2052},
          {"Pad", -2242, -1152},
          {"Phone", -706, -186},
          {"Tab", -302, 1080}}}}},
      {"one that stands where it would with no place given held holds up a place given that only "
       "it joins to the desktop",
       {},
       {{"x2 x1 +Slate +Phone x1.5 +Tab Slate>2863,0 ~Tab x1",
         {{"Slate", 1920, 0}, {"Phone", 2880, 0}, {"Tab", 1491, 1080}}},
        {"Tab>2539,-800", {{"Tab", 2539, -800}, {"Slate", 1920, 0}, {"Phone", 2880, 0}}}}},
      {"a turned display does not hang across a gap on a place given by hand that the user puts "
       "near its place: it stays where it stood, and so does the place given",
       {},
       {{"x1.5 +Phone +Tab +Pad^ x2 +Slate^ ~Tab Slate>1795,-1920 Tab>595,-3289 ~Slate x1 "
         "Phone>1920,966 Slate>687,1080 -Slate x1.5 ~Phone Phone>1873,1080 Pad>2458,503 -Phone "
         "+Right +Slate +Phone x2",
         {{"Pad", 3600, 670}, {"Phone", 1912, 1380}, {"Slate", 1374, 2160}, {"Tab", 595, -3289}}},
        {"Tab>3294,3026",
         {{"Tab", 3294, 3026}, {"Pad", 3600, 670}, {"Phone", 1912, 1380}, {"Slate", 1374, 2160}}}}},
      {"one that a place given by hand pushes off its place takes no room of one that holds that "
       "place up",
       {},
       {{"x1.5 +Pad +Left +Phone Phone>-2546,-245 Pad>-2214,1024 +Slate^ -Phone -Pad ~Slate +Phone "
         "Slate>-2720,869 +Pad",
         {{"Pad", -2214, 1769}, {"Phone", -2546, -245}, {"Slate", -2720, 869}}},
        {"Slate>-2818,340",
         {{"Pad", -2214, 1240}, {"Phone", -2546, -245}, {"Slate", -2818, 340}}}}},
      {"one whose place the user puts a display on takes no room of one that holds that display up",
       {},
       {{"x1 +Phone +Left +Pad x1.5 +Slate Slate>-1440,1025 ~Slate Pad>-176,1080 -Slate "
         "Phone>-2546,-355 -Phone +Phone +Slate",
         {{"Pad", -176, 1080}, {"Phone", -2546, -356}, {"Slate", -1440, 2232}}},
        {"Pad>-2898,229", {{"Pad", -2898, 229}, {"Phone", -2546, -356}, {"Slate", -1440, 1381}}}}},
      {"one that turns takes the place of one that holds up a place given by hand where sparing "
       "that place would leave that one off its side",
       {},
       {{"x1 +Slate +Pad^ ~Slate Slate>1920,-803 ~Slate +Tab^ -Slate -Tab Pad>1920,-584 +Tab ~Tab "
         "+Phone +Slate",
         {{"Pad", 1920, -584}, {"Phone", 2688, -584}, {"Slate", 2688, -1184}, {"Tab", 2688, 157}}},
        {"~Slate",
         {{"Pad", 1920, -584}, {"Phone", 3288, -584}, {"Slate", 2688, -803}, {"Tab", 2688, 157}}}}},
      {"one off its place leaves free only the places of those that hold up a place given by hand",
       {},
       {{"x1 +Pad +Tab x1.5 -Tab Pad>1920,514 +Slate +Tab^ +Phone^ -Slate +Slate^ Slate>2702,1666 "
         "+Right",
         {{"Pad", 3600, 514}, {"Phone", 6432, 1380}, {"Slate", 2702, 1666}, {"Tab", 5952, 0}}},
        {"Tab>3602,2007",
         {{"Pad", 3600, 514}, {"Phone", 5530, 1080}, {"Slate", 2702, 1666}, {"Tab", 3602, 2007}}}}},
      {"one at its own place stays there, though it overlaps the place of another that would hold "
       "up a place given by hand",
       {},
       {{"x2 +Tab Tab>827,-1200 -Tab +Slate +Pad^ +Phone Slate>1920,-998 +Tab Phone>3296,-1778 "
         "~Slate Pad>3721,-998",
         {{"Pad", 3721, -998}, {"Phone", 3296, -1778}, {"Slate", 2428, -998}, {"Tab", 828, -1200}}},
        {"~Slate",
         {{"Pad", 3721, -998},
          {"Phone", 3296, -1778},
          {"Slate", 1920, 1050},
          {"Tab", 828, -1200}}}}},
      {"one at a saved place meets a place given by hand to the pixel",
       {},
       {{"x2 +Above +Slate^ Slate>125,-2820 +Tab Tab>-1475,-2831 -Slate +Slate",
         {{"Tab", -1475, -2831}, {"Slate", 125, -2100}}}}},
      {"one at a saved place meets a monitor to the pixel, and what the user put against it stays",
       {},
       {{"x1.5 +Tab +Left +Pad Tab>-1712,1024 Pad>-3248,948 -Tab +Tab",
         {{"Tab", -1712, 1024}, {"Pad", -3248, 948}}}}},
      {"a place given a pixel or two off a monitor closes up once what it was against is gone",
       {},
       {{"x2 +Above +Left +Pad Pad>-2048,-1538 -Above ~Pad ~Pad", {{"Pad", -2048, -1536}}}}},
      {"a piece given by hand a pixel off what holds it up moves as one to meet it",
       {},
       {{"x2 +Slate^ +Phone -Slate ~Phone +Slate Slate>153,-1200 ~Phone ~Slate x1.5 Phone>1920,-4 "
         "+Tab +Pad Slate>3025,-1445 Pad>3040,-2597 Tab>2908,581",
         {{"Slate", 3025, -1444}, {"Pad", 3040, -2596}}}}},
      {"one that closes up keeps what it meets rather than meet a place given by hand nearby",
       {},
       {{"x2 +Phone Phone>860,-780 -Phone +Slate +Phone +Pad^ Pad>-1175,1080 Slate>-1060,-1810 "
         "Phone>-1938,300 ~Phone",
         {{"Phone", -1175, -608}}}}},
      {"a place given by hand that only a saved place a pixel away would hold up gives way",
       {},
       {{"x1.5 +Slate +Tab +Pad^ +Phone^ -Tab x2 -Phone +Tab +Phone^ Slate>965,1080 Tab>2885,2120 "
         "-Tab Pad>2885,647 Phone>2105,-627 ~Pad -Slate +Slate",
         {{"Pad", 2886, 744}, {"Phone", 2106, -608}}}}},
      {"places given by hand that only hold each other up close up",
       {},
       {{"x1 +Left +Tab^ +Slate Tab>-1880,-701 +Phone Slate>-1280,-749 Phone>-320,-575 ~Tab", {}}}},
      {"a place given by hand a pixel or two off one that it alone holds up closes up",
       {},
       {{"x2 +Phone^ +Tab +Left ~Tab Tab>-1982,1024 -Left Phone>-780,409 -Phone +Phone^",
         {{"Phone", -780, 410}}}}},
      {"one beyond two that leave, off a corner of the main monitor, closes up against it",
       {},
       {{"x1 +Slate^ +Tab +Pad Tab>1775,1080 Pad>2547,1680 Slate>1947,1793 -Tab -Pad", {}}}},
      {"a place given against one that it holds up no more than its old place did stays",
       {},
       {{"x1.5 +Slate Slate>1920,-867 +Tab -Slate Tab>1920,-329 -Tab +Slate +Phone Phone>654,-652",
         {{"Phone", 654, -652}, {"Slate", 1920, -867}}}}},
      {"one that closes up shares less edge, as its place does, to keep off a piece set apart",
       {},
       {{"x2 +Phone ~Phone Phone>1920,493 +Tab -Phone +Pad +Slate^ Pad>-2048,963",
         {{"Tab", 1920, 494}}}}},
      {"one that the user joined closes up first, and one set apart finds room around it",
       {{"Pad", 1660, 1924}, {"Phone", 1660, 1080, true}, {"Slate", 2310, 800}},
       {{"+Slate +Pad", {{"Pad", 1530, 1080}, {"Slate", 2180, 220}}},
        {"-Slate -Pad +Pad +Slate", {{"Pad", 1530, 1080}, {"Slate", 2180, 220}}}}},
      {"one set apart that stays where its place is moves to keep its side of one that closed up",
       {{"Pad", 2040, -2441, true},
        {"Phone", 1565, -390},
        {"Slate", 1440, -1451, true},
        {"Tab", 2464, -900, true}},
       {{"+Above +Right +Pad^ +Tab^", {{"Pad", 1440, -1890}, {"Tab", 2464, -855}}}}},
      {"a piece set apart closes up only as far as what hangs on it keeps its sides",
       {{"Tab", 1900, -600}, {"Phone", 2797, 0}, {"Pad", 3641, 0, true}, {"Slate", 1920, 800}},
       {{"+Slate +Phone +Pad^", {{"Phone", 2133, 0}, {"Pad", 2977, 0}}},
        {"+Tab", {{"Phone", 2797, 0}, {"Pad", 3641, 0}}}}},
      {"of two that close up onto one display, the farther goes first where the nearer would leave "
       "it no place on its sides",
       {{"Slate", 1500, -600}, {"Phone", 1920, 0}, {"Tab", 2764, 0}, {"Pad", 1960, 390, true}},
       {{"+Slate +Pad^ +Tab", {{"Pad", 1920, 0}, {"Tab", 2688, -390}}},
        {"+Phone", {{"Pad", 1960, 390}, {"Tab", 2764, 0}}}}},
      {"one that closes up stands off what it closes up to, joined through one that hangs on it, "
       "where that keeps both on their sides",
       {},
       {{"x2 +Pad^ +Phone +Tab Pad>1920,873 +Slate -Slate", {{"Phone", 1920, 0}, {"Tab", 3608, 0}}},
        {"+Slate", {{"Phone", 3456, 0}, {"Tab", 5144, 0}, {"Slate", 3456, 1200}}}}},
      {"one that closes up stands against what else it meets, where only there those that hang on "
       "it keep their sides",
       {{"Pad", 705, 540, true},
        {"Phone", 0, 667, true},
        {"Slate", 1212, 1564, true},
        {"Tab", 412, 2075}},
       {{"x2 +Right +Phone^ +Slate^ +Tab", {{"Slate", 2400, 1050}, {"Tab", 800, 2072}}}}},
      {"one that closes up goes along what it closes up to only as far as leaves room to those "
       "that hang on it",
       {{"Tab", -800, 520}, {"Slate", -500, 1120}, {"Pad", 460, 1353}, {"Phone", 1500, 1080}},
       {{"+Slate +Pad +Phone",
         {{"Slate", -484, 1080}, {"Pad", 476, 1313}, {"Phone", 1500, 1080}}}}},
      {"one that goes where a new one would is not moved for those that hang on it",
       {},
       {{"x2 +Phone +Pad^ -Pad -Phone +Tab x1 Tab>635,-600 -Tab +Phone +Pad +Tab Pad>1235,-1368",
         {{"Phone", 960, 1080}, {"Tab", 635, -600}, {"Pad", 1235, -1368}}}}},
      {"one moved past a display that it held up stays there, and that one keeps its place",
       {},
       {{"x1.5 +Phone +Tab -Tab ~Phone +Above +Pad ~Phone +Slate^",
         {{"Pad", 1440, -1152}, {"Slate", 2976, -1440}}},
        {"Pad>3876,-1242", {{"Pad", 3876, -1242}, {"Slate", 2976, -1440}}},
        {"+Tab", {{"Pad", 3876, -1242}, {"Slate", 2976, -1440}, {"Tab", 3186, 0}}}}},
      {"a newcomer does not stand a pixel or two off a display that it would meet once saved",
       {},
       {{"x1.5 +Tab +Pad Pad>3120,-973 Tab>1834,1080 +Slate", {}}}},
      {"a newcomer goes beside a turned display where only that keeps it in place once saved",
       {},
       {{"x2 +Tab -Tab +Pad +Tab Tab>-528,-1200 -Tab -Pad +Phone^ ~Phone +Slate",
         {{"Slate", 1920, -1200}}}}},
      {"a newcomer keeps off a place given by hand where the user put it, not only where its "
       "nearest point lies",
       {},
       {{"x2 +Phone Phone>128,1080 +Slate Phone>1017,1200 +Tab^ Tab>1417,-1600 Slate>-1920,-87 "
         "~Slate ~Tab +Pad^",
         {{"Pad", -1200, -2135}, {"Slate", -1200, -87}, {"Tab", 1417, -1200}}}}},
      {"of places given by hand that hold nothing up, the oldest gives way only where no other "
       "that stands hangs on it alone",
       {},
       {{"x2 +Pad +Slate^ x1 +Tab^ Slate>1640,1080 Tab>1503,2040 +Phone -Tab ~Phone Slate>-70,1080 "
         "+Tab Pad>393,2040 Phone>829,1196 ~Slate Tab>1059,1080 ~Tab",
         {{"Pad", 393, 2040}, {"Phone", 829, 1196}, {"Slate", -131, 1080}, {"Tab", 1219, 1080}}},
        {"Tab>1342,1240",
         {{"Pad", 393, 2040}, {"Phone", 829, 1196}, {"Slate", -131, 1080}, {"Tab", 1342, 1240}}}}},
      {"a newcomer that finds no spot joining its place to the saved ones takes one that saving "
       "keeps",
       {},
       {{"x2 +Tab ~Tab Tab>-1200,-368 +Slate^ Slate>1920,-375 +Phone -Phone +Phone^ ~Tab -Slate "
         "+Slate ~Phone +Pad",
         {{"Pad", -3648, 0}, {"Phone", 3840, -120}, {"Slate", 1920, -120}, {"Tab", -1600, -120}}}}},
      {"a place given by hand at the end of a chain of them leaves the chain where it stood",
       {},
       {{"x2 +Phone +Above x1.5 Phone>-1266,-300 -Phone +Tab +Pad Pad>-1484,-2052 Tab>-2114,-900 "
         "+Slate^ +Phone Slate>-914,-623 Pad>1920,-50",
         {{"Pad", 1920, -50}, {"Phone", -1266, 817}, {"Slate", -914, -623}, {"Tab", -2114, -900}}},
        {"Pad>-3650,-95",
         {{"Pad", -3650, -95},
          {"Phone", -1266, 817},
          {"Slate", -914, -623},
          {"Tab", -2114, -900}}}}},
      {"of places given by hand that a turned display leaves adrift, the oldest whose giving way "
       "lets all the others stand gives way",
       {},
       {{"x2 +Left +Pad +Phone +Slate +Tab Pad>-936,-1536 Phone>1112,-1137 Slate>509,-2736 "
         "Tab>-2880,358",
         {{"Pad", -936, -1536},
          {"Phone", 1112, -1137},
          {"Slate", 509, -2736},
          {"Tab", -2880, 358}}},
        {"~Pad",
         {{"Pad", -424, -2048},
          {"Phone", 1112, -1137},
          {"Slate", 509, -3248},
          {"Tab", -2880, 358}}}}},
      {"one that closes up stays joined where no place also keeps its side of a piece set apart",
       {},
       {{"x2 +Phone +Tab Phone>1827,1080 +Pad ~Tab +Right ~Tab -Phone",
         {{"Pad", 232, 1080}, {"Tab", 3608, 0}}}}},
      {"one that closes up where no place keeps its sides stays where it came clear, holding up "
       "what the user put against it",
       {},
       {{"x2 +Tab +Pad Pad>1899,-1536 +Slate Tab>3458,-2736 +Phone Slate>2360,0 -Pad",
         {{"Tab", 1430, -1200}, {"Slate", 2360, 0}}},
        {"Phone>3672,-780", {{"Tab", 1430, -1200}, {"Slate", 2360, 0}, {"Phone", 3672, -780}}}}},
      {"one that closes up off a side moves, once those after it stand, to where it keeps them all",
       {},
       {{"x1 +Tab +Pad +Phone x1.5 +Slate Slate>1920,918 Pad>64,1080 Tab>1441,2232 Pad>2792,1818 "
         "Phone>3762,1233 -Slate",
         {{"Pad", 2641, 1080}, {"Phone", 1920, 495}, {"Tab", 1441, 2232}}}}},
      {"one that moves to keep its sides once the others stand leaves none of them adrift",
       {},
       {{"x2 +Phone Phone>1920,767 -Phone +Pad -Pad +Slate +Phone +Tab^ Tab>-1200,317 "
         "Slate>0,1581 ~Tab +Pad",
         {{"Pad", -128, 1080}, {"Phone", 1920, 768}, {"Slate", -128, 2616}}}}},
      {"one set apart stays at its place rather than meet a place given by hand to the pixel "
       "against a piece that it keeps off",
       {},
       {{"x2 +Right +Pad -Pad +Slate^ -Slate +Tab -Tab +Pad^ +Phone +Slate Slate>3608,-1673 -Slate "
         "+Tab Pad>3600,1 +Slate -Right",
         {{"Phone", 1920, -780}, {"Slate", 3608, -1674}, {"Pad", 3600, 1}}}}},
      {"one that the user joined, at another size, leaves its place to meet what it hangs on "
       "rather than float beside a piece set apart",
       {},
       {{"x2 +Right +Slate^ Slate>-379,-1920 +Pad -Slate +Slate ~Slate +Tab ~Tab ~Pad Pad>3600,405 "
         "Slate>4725,2453 Tab>5668,853 Slate>4033,2453 -Slate +Slate",
         {{"Slate", 3748, 2453}, {"Pad", 3600, 405}, {"Tab", 5668, 853}}}}},
      {"one that closes up a pixel clear of a piece set apart does not move the pixel to meet a "
       "monitor",
       {},
       {{"x2 +Pad^ +Tab^ -Tab +Phone ~Pad +Slate -Phone +Phone^ +Tab Phone>-120,-2888 ~Tab "
         "Pad>660,-2945 ~Phone -Slate",
         {{"Pad", 1568, -1537}, {"Phone", -120, -780}, {"Tab", 3456, 0}}}}},
      {"one that closes up stays joined where no place also keeps its side of one left apart",
       {},
       {{"x1.5 +Pad -Pad +Tab +Phone +Pad +Slate^ Pad>1920,-409 Tab>-1084,1080 -Pad",
         {{"Slate", 1920, -360}, {"Phone", 1200, 1395}}}}},
      {"one set apart gives up a side where no place keeps it on all of them",
       {},
       {{"x1 +Slate +Tab Slate>1100,-600 +Phone^ Slate>1920,283 -Slate",
         {{"Tab", 1920, 0}, {"Phone", 2060, -883}}}}},
      {"one that closes up is not joined through one that hangs on it where that one would touch a "
       "piece set apart",
       {},
       {{"x1 +Slate ~Slate +Tab -Slate +Pad^ -Pad +Slate^ +Phone^ +Pad ~Tab Tab>-600,743 "
         "Pad>-949,1543 ~Slate Slate>75,1462 -Tab",
         {{"Pad", -424, 1161}, {"Slate", 600, 1080}, {"Phone", 1920, 1560}}}}},
      {"one set apart that stays at its place beyond a missing display keeps off a display that "
       "turned",
       {},
       {{"x1.5 +Phone^ +Tab^ Phone>1920,-140 +Pad^ Pad>1748,1200 Phone>1358,-1266 ~Phone -Pad",
         {}}}},
      {"one set apart may stand flush with an edge that it keeps clear of on the other axis",
       {},
       {{"x2 +Tab +Slate Slate>505,1200 -Slate Tab>1920,-59 -Tab +Slate +Pad +Tab +Phone^ "
         "Pad>-2048,113 -Tab",
         {{"Slate", 0, 1650}, {"Phone", 1920, -60}}}}},
      {"one set apart gives up its side of a monitor besides the main one before that of a display",
       {},
       {{"x1 +Phone^ ~Phone +Pad +Tab^ +Above Phone>773,-1290 ~Tab Tab>-27,-1565 -Tab +Tab -Pad "
         "-Phone +Pad ~Tab ~Pad +Phone Phone>1440,-594 ~Tab Pad>1440,-1823 Phone>596,-1974 -Pad",
         {{"Phone", 596, -1290}, {"Tab", -819, -881}}}}},
      {"one that closes up, joined through a follower put by hand a pixel off its place, meets it",
       {},
       {{"x1 +Slate +Pad +Tab +Phone +Left -Slate -Phone x2 +Slate -Tab +Phone ~Slate +Tab "
         "~Tab -Pad ~Tab Slate>-535,-1920 +Pad Tab>-2135,-1303 -Slate ~Tab +Slate ~Tab "
         "Pad>1368,1080 Slate>-552,2479 Phone>-1178,1699 -Slate -Pad +Slate",
         {{"Phone", -1178, 1080}, {"Slate", -552, 1860}}}}},
      {"a piece that closes up joins the desktop through a follower two away, whose place lies the "
       "rounding off the one it hangs on",
       {},
       {{"x2 +Phone -Phone +Phone +Slate Slate>1205,-1200 Phone>1973,0 +Pad +Tab",
         {{"Pad", 3661, 0}, {"Phone", 1973, 0}, {"Slate", 1205, -1200}, {"Tab", 3125, -1200}}},
        {"-Slate", {{"Pad", 3608, 300}, {"Phone", 1920, 300}, {"Tab", 3072, -900}}}}},
      {"one set apart beyond a missing display on the far side of the main monitor stays at its "
       "place, and a newcomer beside it keeps its place",
       {},
       {{"x2 +Tab ~Tab Tab>-1200,834 +Pad^ -Tab Pad>1920,-1778 +Phone Pad>1736,1080 -Pad",
         {{"Phone", 3456, -1778}}},
        {"+Slate", {{"Phone", 3456, -1778}, {"Slate", 1920, -120}}}}},
      {"one that closes up finds room for one that hangs on it clear of itself, where the user put "
       "that one over its place",
       {},
       {{"x2 +Pad^ +Slate -Slate +Phone Pad>1920,327 ~Phone Phone>2946,-1361 +Tab^ +Slate",
         {{"Pad", 1920, 327}, {"Phone", 2946, -1361}, {"Slate", 3456, 327}, {"Tab", 3726, -1600}}},
        {"-Pad", {{"Phone", 1410, -1688}, {"Slate", 1920, 0}, {"Tab", 2190, -1600}}}}},
      {"one set apart stays apart by less where the room between those beside it is narrower than "
       "its gap",
       {},
       {{"x1.5 +Phone +Pad^ -Pad +Tab -Phone +Pad ~Pad +Slate Tab>-757,1080",
         {{"Tab", -757, 1080}, {"Slate", 444, 1485}}}}},
      {"one that closes up stands a pixel clear of a display set apart where only that keeps its "
       "sides",
       {},
       {{"x2 +Pad +Tab^ +Right Pad>137,1080 +Slate +Phone -Pad",
         {{"Slate", 1654, 1080}, {"Phone", 3574, 1601}}}}},
      {"one set apart that stands a pixel off the main monitor does not move to meet it",
       {},
       {{"x2 +Tab +Slate^ ~Slate +Phone +Above +Pad ~Tab Tab>-1200,1076",
         {{"Phone", 1832, 1081}}}}},
      {"one set apart stays at its place where closing up within its piece would leave a side",
       {},
       {{"x2 +Slate +Tab^ -Tab +Pad +Phone Phone>2646,-780 Slate>-1920,190",
         {{"Pad", 1792, 1200}, {"Phone", 2646, -780}}}}},
      {"one that a monitor pushes off its place holds up what the user put against one that it "
       "holds up",
       {{"Pad", -1238, -1024, true}, {"Phone", 1920, -361}, {"Tab", -697, -600}},
       {{"+Above +Tab +Pad^ +Phone Phone>-1528,-1414",
         {{"Phone", -1528, -1414}, {"Pad", -1238, -1024}, {"Tab", -470, -1500}}}}},
      {"one that turned holds up what the user put by hand, as older places given give way",
       {},
       {{"x2 +Tab ~Tab Tab>1920,-1483 -Tab +Tab ~Tab +Phone +Pad +Slate Slate>2564,-2684 "
         "Phone>899,1080 Pad>3800,-1484 Slate>1906,-2684 ~Tab +Right Phone>4849,-2264",
         {{"Phone", 4849, -2264},
          {"Pad", 3800, -1484},
          {"Slate", 1906, -2684},
          {"Tab", 2200, -1200}}}}},
      {"one that a place given by hand pushed aside stays against it when room opens nearer its "
       "own place, holding up that place and what the user put on it",
       {},
       {{"x2 +Slate +Tab +Phone +Above -Phone -Tab +Phone -Slate +Tab +Slate ~Tab +Right ~Tab "
         "Tab>1440,-1614 -Phone +Phone^ -Tab Phone>2116,-1688 +Tab Slate>196,-2635 -Right",
         {{"Phone", 2116, -1688}, {"Slate", 196, -2635}, {"Tab", 1920, 0}}},
        {"Slate>1823,-2888", {{"Phone", 2116, -1688}, {"Slate", 1823, -2888}, {"Tab", 1920, 0}}}}},
      {"one that closes up does not move the pixel to meet a monitor where that takes it off its "
       "side of a place given by hand",
       {},
       {{"x2 +Tab +Pad +Phone +Slate x1.5 +Right -Slate Pad>-1536,763 Tab>1255,1080 "
         "Phone>2455,1719 +Slate Slate>3600,151 -Tab",
         {{"Pad", -1536, 763}, {"Phone", 1920, 1051}, {"Slate", 3600, 151}}}}},
      {"a place given by hand that meets another's place only to within its rounding takes none "
       "of its room, and that one keeps its side of it",
       {},
       {{"x1 +Slate ~Slate +Pad +Phone -Pad ~Slate +Tab +Pad ~Pad +Right -Phone -Tab +Phone +Tab^ "
         "x1.5 Phone>1831,-585 ~Tab Tab>631,-1396 Pad>1831,-2851 -Phone -Tab Slate>3490,-900 "
         "+Phone +Tab",
         {{"Pad", 1832, -2851},
          {"Phone", 1832, -585},
          {"Slate", 3490, -900},
          {"Tab", 632, -1397}}}}},
      {"a place given by hand stays against one that it pushes aside, which would stand at its "
       "own place without it",
       {},
       {{"x1.5 +Pad -Pad +Phone -Phone +Slate +Pad -Slate +Tab^ Pad>1920,-532 -Tab -Pad +Phone "
         "+Tab^ +Pad Tab>1020,-1271 +Slate Phone>3456,-689 ~Tab ~Phone ~Tab ~Pad Pad>-132,-2539",
         {{"Pad", -132, -2539},
          {"Tab", 1020, -1271},
          {"Slate", -420, -900},
          {"Phone", 3456, -689}}}}},
      {"one that stands aside for a place given by hand holds it up only where it is joined to "
       "the desktop without it",
       {},
       {{"x1 +Slate ~Slate +Phone Phone>1893,-390 ~Phone +Tab^ -Tab Slate>969,1080 +Tab +Pad^ "
         "Slate>2735,-960 Phone>3335,-1062 Tab>1920,962 ~Slate",
         {{"Pad", 2720, 0}, {"Phone", 3695, -844}, {"Slate", 2735, -600}, {"Tab", 1920, 962}}}}},
      {"one turned off its place given by hand stays where one that hangs on it, at its own place, "
       "joins the places given, rather than go to meet them and carry that one off",
       {},
       {{"x1.5 +Above +Tab x2 Tab>-1600,-534 +Slate +Phone +Pad ~Slate Phone>-2444,-1314 "
         "Slate>-3551,-3234 ~Tab -Phone +Phone Pad>-2351,-3155",
         {{"Tab", -1200, -534},
          {"Phone", -2444, -1314},
          {"Slate", -3551, -3234},
          {"Pad", -2351, -3155}}}}},
      {"one whose place given by hand gave way, meeting no other place, leaves the room of one "
       "that stands at another size than its place, which holds up what the user put against it "
       "since",
       {},
       {{"x2 +Tab +Slate +Pad ~Pad Pad>-926,1080 +Phone Slate>-2846,1385 -Pad Phone>524,1200 ~Tab "
         "+Pad Tab>-4046,16",
         {{"Tab", -4046, 16}, {"Slate", -2846, 1385}, {"Pad", -926, 1080}, {"Phone", 524, 2736}}}}},
      {"one that finds no room on every side keeps those of the main monitor and of ours, rather "
       "than go round a display given by hand that it lies beside",
       {},
       {{"+Pad +Tab x2 +Right +Above Tab>1440,-1582 ~Tab Pad>3039,-1536 -Tab +Tab",
         {{"Pad", 3039, -1536}, {"Tab", 1439, -2100}}}}},
      {"one that closes up onto a place given by hand that floats keeps its side of the main "
       "monitor, against that monitor",
       {},
       {{"x2 +Pad +Phone ~Phone +Slate -Slate +Tab +Slate^ -Phone Slate>-1200,1672 +Phone "
         "Pad>1600,1901 -Pad +Pad -Slate +Slate Slate>-1920,324 ~Phone Phone>2589,214 Tab>0,1112 "
         "-Slate -Pad",
         {{"Phone", 1920, 182}, {"Tab", 0, 1080}}}}},
      {"one whose place a monitor covers in part stands off it on the side where the least of it "
       "lies under it, not set apart beside a display far off",
       {},
       {{"x1 +Tab +Phone ~Phone Tab>-642,1080 Phone>1920,696 +Pad x2 +Slate^ Slate>-1200,-168 "
         "-Slate -Phone +Slate Pad>1920,740 Slate>0,1307 +Phone x1.5 Tab>-1200,352 ~Phone",
         {{"Pad", 1920, -108}, {"Phone", 2880, 1044}, {"Slate", 0, 1080}}},
        {"Tab>3465,1722",
         {{"Pad", 1920, -108}, {"Phone", 2880, 1044}, {"Slate", 0, 1080}, {"Tab", 3465, 1722}}}}},
      {"one whose place given by hand a monitor plugged in since covers hangs on that monitor, not "
       "on one that the user moves",
       {},
       {{"x2 +Phone^ +Tab^ Phone>-780,-323 +Slate x1.5 -Phone +Phone Phone>-837,-1485 "
         "Tab>-1370,-900 Slate>843,1080 -Tab +Tab Tab>2283,1929 Phone>1017,2372 Slate>1920,-16 "
         "+Pad -Tab Pad>2686,884 +Right +Tab",
         {{"Pad", 3483, 1050}, {"Tab", 2283, 1929}}},
        {"Slate>519,1472",
         {{"Pad", 3483, 1050}, {"Phone", 1017, 2372}, {"Slate", 519, 1472}, {"Tab", 2283, 1929}}}}},
      {"one whose place a monitor covers hangs on that monitor, not apart from a place given "
       "nearer to it",
       {},
       {{"x2 +Slate +Left +Phone ~Phone Slate>-656,1080 x1 Phone>-412,1024 +Tab -Left",
         {{"Slate", -22, 1080}}},
        {"Tab>-1212,1405", {{"Phone", -412, 1024}, {"Slate", -22, 1080}, {"Tab", -1212, 1405}}}}},
      {"one whose room a place given by hand took stands across the gap between that place and "
       "the main monitor, whose edges lie on one line, where that alone joins the two",
       {},
       {{"x1.5 +Slate -Slate +Pad +Tab Pad>1991,-72 Tab>-357,1080 +Slate",
         {{"Pad", 1991, -72}, {"Slate", 843, 1080}, {"Tab", -357, 1080}}},
        {"Tab>1035,-972", {{"Pad", 1991, -72}, {"Slate", 1235, 1080}, {"Tab", 1035, -972}}}}},
      {"one at another size leaves its side to join the desktop to one at its own place that holds "
       "up where the user put a display against it",
       {{"Pad", -904, 1080}, {"Slate", -600, 383, true}, {"Tab", -992, -234, true}},
       {{"x1.5 +Pad +Slate +Tab^",
         {{"Pad", -1356, 1620}, {"Slate", 180, 1080}, {"Tab", -1488, -351}}},
        {"Tab>-2180,420", {{"Pad", -1356, 1620}, {"Slate", 180, 1080}, {"Tab", -2180, 420}}}}},
      {"one that turned leaves its side to hold up one at its own place, against which the user "
       "puts a display",
       {{"Slate", -274, -600}, {"Tab", 1280, 0}},
       {{"x2 +Pad^ Pad>1920,-1792 +Phone +Slate ~Pad +Tab",
         {{"Pad", 1372, -1536}, {"Phone", 3420, -1536}, {"Slate", -548, -1200}, {"Tab", 2560, 0}}},
        {"Slate>4160,-551",
         {{"Pad", 1216, -1536}, {"Phone", 3264, -1536}, {"Slate", 4160, -551}, {"Tab", 2560, 0}}}}},
      {"one that turned still holds up a place given once the user moves the display that its "
       "place given before met, which leaves that place apart",
       {},
       {{"x2 +Left +Slate Slate>1920,-536 +Tab Tab>3840,-79 +Pad +Phone Slate>-2670,-1200 "
         "Pad>-750,-2318 Phone>-357,-782 Slate>1920,862 ~Tab",
         {{"Pad", -750, -2318},
          {"Phone", -357, -782},
          {"Slate", 1920, 862},
          {"Tab", -1950, -1600}}},
        {"Slate>-2579,-3518",
         {{"Pad", -750, -2318},
          {"Phone", -357, -782},
          {"Slate", -2579, -3518},
          {"Tab", -1950, -1600}}}}},
      {"one that turned carries no piece set apart that hangs on it onto the desktop to hold up a "
       "place given",
       {},
       {{"x2 +Pad Pad>1920,921 ~Pad +Tab +Phone +Slate Slate>3311,-1200 -Pad +Pad ~Pad "
         "Tab>5231,-1821 Pad>50,1080 Phone>1920,696 Pad>3608,630 -Slate +Slate ~Tab",
         {{"Pad", 3608, 630}, {"Phone", 1920, 696}, {"Slate", 3312, -1200}, {"Tab", 5232, -1821}}},
        {"~Phone",
         {{"Pad", 2700, 630},
          {"Phone", 1920, 696},
          {"Slate", 2404, -1200},
          {"Tab", 4324, -1821}}}}},
      {"one that closes up once the display that held it up leaves keeps a pixel off a piece set "
       "apart, where only that keeps its sides",
       {},
       {{"x2 +Tab +Slate +Pad Tab>-1600,51 +Phone^ +Above +Left -Slate +Slate -Tab -Pad -Phone "
         "-Slate +Tab^ +Slate +Pad -Tab +Phone +Tab ~Tab Phone>1920,629 Tab>720,1091 -Tab -Slate "
         "Phone>1920,-86 +Tab +Slate^ Pad>3325,-1622 ~Phone Phone>-2060,-624 Slate>1580,-1920 "
         "~Phone Tab>2780,-3063 Phone>1092,-3584",
         {{"Pad", 3325, -1622},
          {"Phone", 1092, -3584},
          {"Slate", 1580, -1920},
          {"Tab", 2780, -3063}}},
        {"-Slate", {{"Pad", 3325, -1622}, {"Phone", 232, -1680}, {"Tab", 1920, -2823}}}}},
      {"one that stands where the user puts another against it holds that one up, though its "
       "place, which a monitor covers since the scale changed, meets the new place",
       {},
       {{"x2 +Tab ~Tab +Pad^ x1.5 +Phone ~Phone +Slate",
         {{"Tab", 1920, 0}, {"Slate", 2820, 0}, {"Pad", 0, 1080}}},
        {"Pad>2071,-1536", {{"Tab", 1920, 0}, {"Slate", 2820, 0}, {"Pad", 2071, -1536}}}}},
      {"one pushed off its place by another whose place overlaps its own stands aside as it did "
       "where the user puts a display against that other",
       {{"Pad", -64, -942},
        {"Phone", 412, -844, true},
        {"Slate", 960, -800, true},
        {"Tab", 391, -1250, true}},
       {{"x2 +Pad +Phone +Slate +Tab^",
         {{"Pad", -1266, -1536}, {"Phone", 824, -780}, {"Slate", 2512, -880}, {"Tab", 782, -2500}}},
        {"Slate>1982,-3535",
         {{"Pad", -1266, -1536},
          {"Phone", 824, -780},
          {"Slate", 1982, -3535},
          {"Tab", 782, -2500}}}}},
      {"one pushed off its place by another whose place overlaps its own stands aside as it did "
       "where the user puts a display against that other, beside another monitor",
       {{"Pad", 1209, -1024, true},
        {"Phone", 1279, -1444, true},
        {"Slate", 3122, 1050},
        {"Tab", 1303, -1200}},
       {{"+Right +Pad +Phone^ +Tab +Slate",
         {{"Pad", 279, -768}, {"Phone", 1279, -2644}, {"Slate", 3122, 1050}, {"Tab", 1303, -1200}}},
        {"Slate>2103,-1156",
         {{"Pad", 279, -768},
          {"Phone", 1279, -2644},
          {"Slate", 2103, -1156},
          {"Tab", 1303, -1200}}}}},
      {"one pushed off its place by another whose place overlaps its own stands aside as it did "
       "where the user puts a display against that other, at a scale of one and a half",
       {{"Pad", 2720, 0, true},
        {"Phone", 653, 1080, true},
        {"Slate", 344, 720},
        {"Tab", 513, 1080}},
       {{"x1.5 +Right +Pad +Phone^ +Tab +Slate^",
         {{"Pad", 4080, 0}, {"Phone", 980, 3060}, {"Slate", -130, 1080}, {"Tab", 770, 1620}}},
        {"Pad>1970,2487",
         {{"Pad", 1970, 2487}, {"Phone", 980, 3060}, {"Slate", -130, 1080}, {"Tab", 770, 1620}}}}},
      {"one that makes way keeps no room for a display still to stand whose place another that "
       "stands first takes",
       {},
       {{"x1.5 +Pad +Right -Pad +Phone^ ~Phone +Tab^ ~Tab Tab>191,1080 -Tab +Slate +Tab +Pad -Tab "
         "Slate>-1440,699 Phone>1386,1080 -Slate Pad>-150,1289 +Tab -Pad +Slate ~Phone +Pad",
         {{"Pad", -150, 2189}, {"Phone", 1386, 1980}, {"Slate", -1440, 699}, {"Tab", 191, 1080}}},
        {"~Phone",
         {{"Pad", -2976, 1289},
          {"Phone", 1386, 1080},
          {"Slate", -1440, 699},
          {"Tab", 191, 1665}}}}},
      {"one put against a display at its place, which one off its own holds up, stays though it "
       "touches that one too",
       {},
       {{"x1 +Left +Pad -Pad +Slate +Tab +Pad +Phone -Slate +Slate^ +Above -Phone -Pad -Tab "
         "+Phone x1.5 +Tab +Pad -Slate ~Pad +Slate Pad>-1867,-1536 x2 -Phone -Pad -Slate -Left "
         "-Tab +Pad +Slate^ +Phone +Tab^ ~Slate Tab>1920,-460 Slate>3120,105 Phone>3348,1305 "
         "~Tab Pad>3985,-1431 Slate>-1920,-414 -Slate ~Phone Tab>-1600,-771 +Slate ~Tab "
         "Slate>-1920,-1888 Pad>-3968,-2940 -Tab -Above",
         {{"Pad", -3968, -2940}, {"Phone", -780, -688}, {"Slate", -1920, -1888}}},
        {"Pad>0,-2122", {{"Pad", 0, -2122}, {"Phone", -780, -688}, {"Slate", -1920, -1888}}}}},
      {"one that closes up may leave its side of a place given by hand to hold it up through one "
       "at "
       "its own place, where nothing else would",
       {},
       {{"x2 +Phone +Pad ~Pad +Above +Tab^ Tab>-1200,-2296 ~Tab +Slate ~Tab Pad>-2736,-4091 "
         "-Slate -Phone -Tab -Pad +Phone +Tab^ Phone>0,-2517 +Left +Pad +Slate^ -Pad +Pad^ "
         "-Phone +Phone Slate>-729,-4438",
         {{"Pad", -2736, -4092},
          {"Phone", 0, -2518},
          {"Slate", -729, -4438},
          {"Tab", -1200, -2296}}},
        {"-Tab", {{"Pad", -1536, -2343}, {"Phone", 0, -2518}, {"Slate", -729, -4438}}}}},
      {"a monitor plugged in over a pixel of a place given by hand moves it by that pixel, and "
       "what hangs on it follows",
       {},
       {{"x1 +Tab +Slate +Pad^ Slate>-339,1080 +Phone Phone>-1183,1576 -Pad -Slate +Pad +Slate^ "
         "-Tab -Pad +Tab +Pad ~Pad x2 -Tab -Slate ~Pad Pad>1920,-137 +Slate +Tab Slate>3899,1399 "
         "~Pad Pad>1253,-2048 -Tab -Pad +Pad +Tab^ ~Tab Tab>1920,1049 ~Pad Pad>1159,2249 "
         "Phone>1043,4297",
         {{"Pad", 1159, 2249}, {"Phone", 1043, 4297}, {"Slate", 3899, 1399}, {"Tab", 1920, 1049}}},
        {"+Right",
         {{"Pad", 1159, 2250},
          {"Phone", 1043, 4298},
          {"Slate", 3899, 1399},
          {"Tab", 1920, 1050}}}}},
      {"one that closes up leaves the one that hangs on it room on its side, a pixel clear of a "
       "piece set apart",
       {},
       {{"x1.5 +Pad +Tab^ Tab>161,1080 +Phone -Phone +Slate +Phone^ Slate>-657,2280 "
         "Phone>783,2434 -Pad +Pad Pad>1368,1350 Phone>783,3107",
         {{"Pad", 1368, 1350}, {"Phone", 783, 3107}, {"Slate", -657, 2280}, {"Tab", 161, 1080}}},
        {"-Tab", {{"Pad", 1368, 1350}, {"Phone", 782, 1907}, {"Slate", -658, 1080}}}}},
      {"one that turns stays where the user joined it, keeping no side of one turned whose "
       "place a monitor covers",
       {},
       {{"x1.5 +Phone -Phone +Slate +Right +Phone^ Slate>1770,1080 +Tab +Pad Pad>4410,749 "
         "Slate>1371,1080",
         {{"Pad", 4410, 749}, {"Phone", 3600, 0}, {"Slate", 1371, 1080}, {"Tab", 3210, 1267}}},
        {"~Slate",
         {{"Pad", 4410, 749}, {"Phone", 3600, 0}, {"Slate", 1371, 1080}, {"Tab", 3210, 1267}}}}},
      {"one that follows a display standing aside leaves free the place of one still to stand "
       "that holds that display up",
       {},
       {{"x1 +Phone +Slate +Tab +Pad -Slate +Slate^ -Tab -Phone -Pad +Tab^ +Phone^ +Pad x2 -Phone "
         "-Pad ~Tab +Phone +Pad -Phone ~Pad ~Slate Slate>99,1080 Pad>2019,-781 -Slate "
         "Tab>-298,1080 ~Pad +Phone^ Phone>1302,1330 ~Pad +Slate^ -Phone +Phone ~Phone -Slate",
         {{"Pad", 1920, -781}, {"Phone", 1302, 1330}, {"Tab", -298, 1080}}},
        {"+Slate",
         {{"Pad", 2020, -718}, {"Phone", 1302, 1330}, {"Slate", 100, 3018}, {"Tab", -298, 1080}}}}},
      {"one that closes up takes the place of one still to stand, rather than the spot that spares "
       "it, where that one would have to keep off the spot",
       {},
       {{"x1.5 +Phone -Phone +Pad +Phone^ -Pad -Phone +Phone +Tab +Pad^ +Slate +Left -Tab -Pad "
         "+Tab +Pad^ ~Pad Pad>1047,-1152 -Phone -Pad +Phone +Pad ~Tab Tab>-1384,-1200 -Tab +Tab "
         "Phone>1017,-1737 ~Pad -Slate +Slate Pad>1920,-403 Phone>2232,1133 +Above Pad>1440,-2116 "
         "~Slate ~Slate -Pad +Pad Phone>1920,672 -Phone ~Pad +Phone Slate>574,1257 -Slate +Slate "
         "Pad>-933,1080 Tab>2015,1669 ~Pad Phone>1920,102",
         {{"Pad", -961, 1080}, {"Phone", 1920, 102}, {"Slate", 575, 2232}, {"Tab", 2015, 1669}}},
        {"~Phone",
         {{"Pad", -933, 1080}, {"Phone", 1920, -9}, {"Slate", 603, 2569}, {"Tab", 2015, 1669}}}}},
      {"one that closes up goes where one that hangs on it keeps its side of it, along that side "
       "where it cannot keep the place it had there",
       {},
       {{"+Tab^ +Pad +Slate^ +Phone -Tab +Tab -Phone -Slate +Phone +Slate ~Slate -Pad +Pad "
         "Slate>245,-960 Tab>-405,-1560 -Slate +Slate Slate>-960,-138 Pad>-1223,-906 ~Phone "
         "Phone>-898,-1750",
         {{"Pad", -1223, -906},
          {"Phone", -898, -1750},
          {"Slate", -960, -138},
          {"Tab", -405, -1560}}},
        {"-Slate", {{"Pad", -629, -768}, {"Phone", -898, -1612}, {"Tab", -405, -1560}}}}},
      {"one that closes up where those that hang on it could keep their sides only along its side "
       "stands joined itself",
       {},
       {{"x1 +Slate +Pad +Phone +Tab -Slate -Pad +Slate^ +Pad^ ~Pad ~Slate x1.5 ~Slate ~Slate ~Tab "
         "Pad>-1536,-1009 Tab>-2436,-1776 -Pad -Tab ~Phone +Pad Phone>-2121,-1532 +Tab ~Slate ~Tab "
         "Slate>-1536,-2803",
         {{"Pad", -1536, -1010},
          {"Phone", -2121, -1532},
          {"Slate", -1536, -2803},
          {"Tab", -3021, -1776}}},
        {"-Pad", {{"Phone", -585, -522}, {"Slate", 0, -1793}, {"Tab", -1485, -766}}}}},
      {"one that holds up a place given by hand may leave its side of it where no place on its "
       "sides keeps that place joined",
       {},
       {{"x1.5 +Tab^ +Phone +Slate +Pad^ -Slate -Tab +Slate -Pad +Pad^ +Tab -Slate -Tab -Pad "
         "-Phone "
         "+Tab +Phone^ +Pad -Tab -Phone +Tab +Slate +Phone^ x1 Tab>-676,1080 Phone>-1015,236 "
         "Slate>-1324,1680 -Slate -Phone Pad>-263,1680 ~Pad -Tab ~Pad +Slate",
         {{"Pad", -263, 1680}, {"Slate", -648, 1080}}},
        {"+Phone^", {{"Pad", -263, 1680}, {"Phone", -390, 236}, {"Slate", -648, 1080}}}}},
      {"one that the user put down apart once a monitor had gone stays apart, and one that closes "
       "up with one that hangs on it keeps off it",
       {},
       {{"x1 +Phone +Right ~Phone ~Phone +Pad^ +Tab +Slate^ Slate>151,-960 -Right Pad>2383,-1024 "
         "-Slate +Slate ~Slate Phone>751,-1312 -Tab +Tab Tab>1595,-1711",
         {{"Pad", 2383, -1024}, {"Phone", 751, -1312}, {"Slate", 151, -960}, {"Tab", 1595, -1711}}},
        {"-Slate", {{"Pad", 2383, -1024}, {"Phone", 751, -390}, {"Tab", 795, -990}}}}},
      {"a newcomer that comes against a turned display set apart stays there, to the pixel, once "
       "its place is saved in whole points",
       {},
       {{"x2 +Slate ~Slate +Phone^ Phone>-165,-1688 Slate>615,-2837 +Tab Phone>-511,1080 "
         "Phone>2416,-1688 Tab>-1600,870 ~Slate -Tab ~Phone Phone>1920,225 Phone>1920,711 -Phone",
         {{"Slate", 615, -2117}}},
        {"+Pad", {{"Pad", 2535, -2118}, {"Slate", 615, -2117}}}}},
      {"a newcomer that would come against an edge off the grid of points stays clear of it, "
       "where only that keeps it where it comes once saved",
       {},
       {{"x2 +Phone +Slate Phone>1920,-100 +Tab Slate>-1920,-614 ~Phone Phone>1189,1080 ~Phone "
         "-Slate",
         {{"Phone", 1189, 1080}, {"Tab", 6436, 0}}},
        {"+Pad", {{"Pad", -862, 1080}, {"Phone", 1189, 1080}, {"Tab", 6436, 0}}}}},
      {"one that the user puts against one that closed up beyond a missing display stays there, "
       "where the places join it through a place given that the two meet",
       {},
       {{"x2 +Tab +Pad Tab>-1323,1080 +Slate Slate>-3243,15 ~Tab ~Slate ~Tab +Phone Tab>259,-1200 "
         "Phone>-257,1080 Phone>-1429,-1835 ~Tab +Right -Pad +Pad^ ~Tab ~Tab -Pad +Pad^ "
         "Pad>-2965,-2048 -Tab",
         {{"Pad", -2965, -2048}, {"Phone", -1429, -780}, {"Slate", -3243, 1070}}},
        {"Slate>-1899,0", {{"Pad", -2965, -2048}, {"Phone", -1429, -780}, {"Slate", -1899, 0}}}}},
      {"one that the user puts against a display beyond one that closed up stays where it was put, "
       "though the place given by hand to the one that closed up lies against it",
       {},
       {{"x1.5 +Tab +Pad +Slate -Pad -Slate +Pad +Slate +Phone -Slate -Tab +Slate Phone>-1058,1080 "
         "+Tab^ ~Phone -Pad x2 +Pad -Slate ~Tab +Slate ~Pad Pad>94,1080 -Slate -Phone +Slate "
         "Slate>-1826,2881 +Phone ~Tab -Pad",
         {{"Phone", -1410, 1440}, {"Slate", 278, 1080}, {"Tab", 2560, 0}}},
        {"Tab>-2610,1281", {{"Phone", -1410, 1440}, {"Slate", 278, 1080}, {"Tab", -2610, 1281}}}}},
      {"one that the user puts against a display that a turned one holds up stays there, for a "
       "piece set apart beside them finds room after the turned one",
       {},
       {{"x1.5 +Tab +Pad^ +Slate^ +Phone -Tab -Pad +Pad -Phone +Phone^ +Tab +Right -Phone -Tab "
         "+Phone^ +Tab x2 -Slate -Tab -Phone +Tab^ Tab>1177,-1600 +Slate +Phone -Pad +Pad "
         "Phone>1902,1080 Pad>3600,356 -Phone ~Pad +Phone^ ~Phone Slate>1466,1860 ~Pad -Tab "
         "Phone>3586,1892 +Tab -Slate ~Pad ~Tab Tab>1872,1080 Pad>1488,-2048 +Slate^ x1.5 -Pad "
         "+Pad ~Slate",
         {{"Pad", 1116, -1152}, {"Phone", 3590, 1419}, {"Slate", 1100, 1395}, {"Tab", 2540, 1050}}},
        {"Pad>-436,1774",
         {{"Pad", -436, 1774},
          {"Phone", 3590, 1419},
          {"Slate", 1100, 1395},
          {"Tab", 2540, 1050}}}}},
      {"one that makes way for a piece set apart still to stand is not joined through that piece's "
       "place, and what it holds up stays joined",
       {},
       {{"x2 +Pad ~Pad +Slate +Tab ~Pad +Phone Pad>-128,2722 -Tab Phone>1920,503 Slate>3608,1178 "
         "~Phone",
         {{"Pad", -128, 2722}, {"Phone", 1920, 503}, {"Slate", 2700, 1178}}},
        {"+Tab",
         {{"Pad", -128, 2722}, {"Phone", 1920, 360}, {"Slate", 2700, 1035}, {"Tab", 1920, 2722}}}}},
      {"ours move clear of a monitor that the user plugs in, which stays",
       {{"Tab", 1920, 0}, {"Slate", 2720, 0}},
       {{"+Tab +Slate", {{"Tab", 1920, 0}, {"Slate", 2720, 0}}},
        {"+Right", {{"Tab", 3600, 0}, {"Slate", 4400, 0}}},
        {"-Right", {{"Tab", 1920, 0}, {"Slate", 2720, 0}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.situation);
    // A new desk for each case, so no saved place or choice leaks from one into the next.
    Desk desk = deskWith(c.saved);
    for (const Step& step : c.steps) run(desk, step);
  }
}

TEST(DesktopArrangement, EveryOrderOfArrivalEndsAtTheSavedPlaces) {
  // Five layouts of three displays, in six orders each, one by one and at once: sixty desks.
  // kAroundACorner has two displays and would not fit the three keys used below.
  for (const auto& saved : {kInARow, kGapFirst, kGapInside, kIsland, kBelowTheLast}) {
    std::vector<std::string> keys;
    for (const Place& place : saved) keys.emplace_back(place.key);
    // next_permutation() starts from the order that it is given and stops at the last one, so an
    // unsorted start would leave some orders out.
    std::ranges::sort(keys);
    do {
      Desk oneByOne = deskWith(saved);
      // One event per display, so the first arrivals stand for a while without their neighbours
      // and have to give way when these come. The joined text is a temporary, but it lives until
      // run() returns, which is as long as the step's view needs it.
      run(oneByOne, {"+" + keys[0] + " +" + keys[1] + " +" + keys[2], saved});
      Desk atOnce = deskWith(saved);
      // Joined without spaces this is a single event, and the arrangement sees the three together
      // from the start.
      run(atOnce, {"+" + keys[0] + "+" + keys[1] + "+" + keys[2], saved});
    } while (std::ranges::next_permutation(keys).found);
  }
}

TEST(DesktopArrangement, PlacesThatTieGoTheSameWayInEveryOrderOfArrival) {
  // Places given by hand that overlap the saved place of another, and that place ties with them.
  Desk desk(1.5);
  // Tab is put at x = 3600 and then Slate at the same x, after Slate has been turned. The step
  // expects no particular spots; it sets up the state, and the rules are checked on the way.
  run(desk, {"+Tab^ +Slate^ +Phone Phone>-1266,167 +Pad^ Tab>3600,-388 ~Slate Slate>3600,866", {}});
  // The rule inside run() tries one random order of arrival after each event, which could miss a
  // tie that only some orders break differently. With four displays, all 24 orders are tried here.
  EXPECT_EQ(desk.differsInAnyOrderOfArrival(), std::nullopt) << desk.state();
}

// Covers the two sides of a move: the display stays on the exact pixel, while what is saved is a
// whole point. At 1.5 the 301 becomes 200.67 and so 201; at 2 it becomes 150.5 and so 151. Turned
// back into pixels both give 302, so a display that went by its saved place would show it at once.
TEST(DesktopArrangement, KeepsAPlaceGivenByHandToThePixelAndSavesItToTheNearestPoint) {
  const struct {
    double scale;
    Point saved;
  } cases[] = {{1.5, {1280, 201}}, {2, {960, 151}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Desk desk(c.scale);
    run(desk, {"+Tab Tab>1920,301", {{"Tab", 1920, 301}}});
    EXPECT_EQ(desk.saved().at("Tab").origin, c.saved);
    // What the others do must not pull the display off its pixel, although its saved place is one
    // pixel away from it. The list mixes arrivals, a turn, departures and a monitor on the far
    // side, and Tab is checked after each.
    for (const std::string_view later :
         {"+Slate", "~Slate", "+Pad", "-Slate", "+Left", "-Left", "+Slate", "-Pad", "+Phone"}) {
      run(desk, {later, {{"Tab", 1920, 301}}});
    }
  }
}

TEST(DesktopArrangement, ADisplayThatLeavesTakesThePlaceGivenToItByHandAlong) {
  // Another display may come under the same id, here one of the same size with a place of its own.
  DesktopArrangement arrangement;
  // Pad gets a place right of the main monitor, away from the spot that is given by hand below.
  // The two outcomes can then be told apart.
  arrangement.rememberPlaces({{"Pad", {{1920, 0}, {1024, 768}}}});
  const DesktopArrangement::Screen screen{.main = kMain};
  arrangement.add(7, "Slate");
  // The rect has Pad's size and not Slate's. A choice is dropped when the size differs, so with
  // Slate's own size the test would pass even if the choice were left behind under the id.
  arrangement.choose(7, {0, 1080, 1024, 768}, screen);
  arrangement.remove(7);
  // The same id under another key. If remove() had left the choice in place, Pad would stand at
  // 0,1080 instead of at the place saved for it.
  arrangement.add(7, "Pad");
  EXPECT_EQ(arrangement.arrange(screen, {{7, {1024, 768}}}).at(7), (PixelRect{1920, 0, 1024, 768}));
}

/// An event as a user could make it happen.
std::string randomEvent(const Desk& desk, std::mt19937& random) {
  const auto pick = [&](std::size_t count) {
    // Both ends are included, so a count of 0 would wrap round to a huge upper bound. The callers
    // test their lists for being empty before they draw.
    return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
  };
  std::vector<std::string> away;
  std::vector<std::string> here;
  // Sorts the devices into those that can come and those that can leave, turn or be moved. It goes
  // by the desk and not by a list kept here, so it cannot disagree with the desk.
  for (const Device& device : kDevices) {
    (desk.present().contains(std::string(device.key)) ? here : away).emplace_back(device.key);
  }
  enum Kind { connect, leave, turn, move, plug, rescale };
  // The weights add up to 11.7, so about a third of the draws are arrivals and a quarter are
  // moves. A change of scale comes up in fewer than two draws of a hundred, as it makes several
  // rules bow out until the places have been saved again.
  constexpr std::array<std::pair<Kind, double>, 6> kWeights{
      {{connect, 4}, {leave, 2}, {turn, 2}, {move, 3}, {plug, 0.5}, {rescale, 0.2}}};
  std::discrete_distribution<std::size_t> kinds;
  {
    std::vector<double> weights;
    for (const auto& [kind, weight] : kWeights) weights.push_back(weight);
    kinds = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
  }
  // Draws again when the kind is not possible now, such as a departure from an empty desktop. The
  // loop cannot go on for ever in practice, because plugging a monitor in or out works in every
  // state.
  for (;;) {
    switch (kWeights[kinds(random)].first) {
      case connect:
        // One arrival in four comes turned, marked with "^" as connect() is told by apply().
        if (!away.empty()) return "+" + away[pick(away.size())] + (pick(4) == 0 ? "^" : "");
        break;
      case leave:
        if (!here.empty()) return "-" + here[pick(here.size())];
        break;
      case turn:
        if (!here.empty()) return "~" + here[pick(here.size())];
        break;
      case move:
        if (!here.empty()) {
          // No room after twenty tries gives nothing, and the switch falls back to the loop for
          // another kind.
          if (auto event = desk.randomMove(here[pick(here.size())], random)) return *event;
        }
        break;
      case plug: {
        const std::string name(kMonitors[pick(kMonitors.size())].name);
        // Draws a monitor and does whichever is possible with it, so plugging in and pulling out
        // need no lists of their own.
        return (desk.monitors().contains(name) ? "-" : "+") + name;
      }
      case rescale: {
        constexpr std::array kScales{"x1", "x1.5", "x2"};
        const std::string scale = kScales[pick(kScales.size())];
        // A change to the scale that the desk already has would be an empty event, so it is thrown
        // away and another kind is drawn.
        if (std::stod(scale.substr(1)) != desk.scale()) return scale;
        break;
      }
    }
  }
}

TEST(DesktopArrangement, KeepsEveryRuleThroughARandomWalk) {
  // Fixed seeds, so the walks are the same on each run and a failure can be met again from the
  // seed, walk and event in its message.
  constexpr std::array kSeeds{1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u};
  // Each walk starts on a desktop that has never seen a device, so that newcomers come often.
  constexpr int kWalks = 50;
  // Eight seeds, fifty walks and 200 events make 80,000 events, with all the rules checked after
  // each.
  constexpr int kEventsPerWalk = 200;
  constexpr std::array kStartingScales{1.0, 1.5, 2.0};
  std::array<int, Desk::premiseCount> premises{};
  for (const unsigned seed : kSeeds) {
    std::mt19937 random(seed);
    for (int walk = 0; walk < kWalks; ++walk) {
      // The generator of the seed runs on through its walks, so each starts elsewhere. The desk
      // gets a seed of its own for the arrivals that it draws, which keeps those draws from
      // changing which events come next.
      Desk desk(kStartingScales[random() % kStartingScales.size()], random());
      for (int event = 0; event < kEventsPerWalk; ++event) {
        // The event is made from the desk as it stands, so it is one that a user could cause now:
        // a device that leaves is there, and a move goes to a free spot.
        desk.apply(randomEvent(desk, random));
        const auto broken = desk.brokenRules();
        if (broken.empty()) continue;
        std::string rules;
        for (const std::string& rule : broken) rules += "\n  " + rule;
        // Ends the test at the first broken event, as the events after it would build on a state
        // that is already wrong. The state that is printed ends with the whole script, ready to
        // become a row of the table above.
        FAIL() << "seed " << seed << ", walk " << walk << ", event " << event << ":" << rules
               << "\n"
               << desk.state();
      }
      for (std::size_t rule = 0; rule < premises.size(); ++rule) {
        // Each desk counts for itself, so the numbers are added up before the desk goes away at
        // the end of its walk.
        premises[rule] += desk.premises()[rule];
      }
    }
  }
  // A walk that never met a rule's premise would pass without testing it.
  for (const int times : premises) EXPECT_GT(times, 100);
}

}  // namespace
}  // namespace tessary
