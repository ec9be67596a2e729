#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/layout/PixelRect.h"
#include "platform/Displays.h"

namespace tessary {

/// Decides where our displays stand on the user's desktop; nothing else does. The answer depends
/// only on the places saved for the devices, present or not, on which of their displays are present
/// and at what size, on the user's own monitors, and on the places that the user gave by hand to
/// displays still present: never on the order in which the displays came, nor on where they stood
/// before.
///
/// The saved places form a tree that grows out from the user's monitors. Each display hangs on a
/// side of the one nearest to it that is nearer to the desktop, with the gap that the user left
/// between them; of those whose edge it meets, on one that is present rather than missing, so that
/// a display that still meets one that stands does not close up past it, on one that can stand at
/// its place rather than on one at another size or under a monitor, which stands where it finds
/// room, and on a monitor or a display that stands on its own rather than on a place given by hand.
/// A place that a monitor covers in part was joined to the desktop: it hangs on another only where
/// it meets that one's place, and else lies beside that monitor, on the side where the least of it
/// lies under it, as far off as it must move to clear it, never set apart. One at another size than
/// its place or under a monitor hangs across a gap on no place given by hand where it can hang
/// elsewhere: the user put that one against where the display stood. A display whose parent is not
/// present hangs on its nearest present ancestor instead, on a side of it on which its place lies:
/// the displays beyond a missing one close up towards the main monitor, keep their order and sides,
/// and keep every gap that the user made. A piece that the user set apart, by a gap or by meeting
/// the rest only at a corner, stays where its places are when the gap lies across the one it would
/// close up along, unless that leaves it on another side of a display that closed up than its place
/// lies of that one's place.
///
/// Those that hang on the desktop through present displays only are placed first, so that one
/// closing up never takes the place of one that is present; of those, one that cannot stand at its
/// place, at another size or under a monitor, or whose place given by hand gave way and meets no
/// other place, and those that hang on it go after those joined to the desktop, so that it pushes
/// none off a place where it could stand, nor takes back room that may hold up places given since,
/// and one set apart that none hangs on goes after them all, finding room around them as it does
/// around those that close up. Of those that close up, the ones that the user joined to the desktop
/// go before those set apart, which find room around them; and of those, the one whose place lies
/// nearest to what it closes up to goes first, unless another order leaves more of them on their
/// sides and joined. No display keeps a side of the place of one at another size that a monitor
/// covers, which stands wherever it finds room. A display that would overlap one placed before it
/// slides further out on its side until it is clear. Where out there it would touch nothing, or lie
/// on another side of something placed than its place lies of that one's place, or touch a piece
/// that the saved places set apart from its own, it goes to the nearest place along the edge of
/// what it hangs on where none of that happens, or else against anything joined to that or, for one
/// that the user joined to the desktop, to the user's monitors, or else a pixel clear of such a
/// piece. One set apart that finds no such place stays where its place is, where that is clear and
/// keeps its sides; so does one set apart whose place meets, to within the rounding of whole
/// points, where a display stands that cannot stand at its own place, meeting it to the pixel where
/// it finds room there. Where a monitor other than the main one leaves no such place, one at the
/// size of its place goes to the nearest that keeps only the sides of the main monitor and of ours.
/// Else staying joined comes first, then keeping the pieces apart, out where it came clear or along
/// the edge, whichever lies nearer. Where the spot that it finds lies off its own place and takes
/// the place of a display still to stand that would stand at its own place against a place given by
/// hand, holding that up, it goes instead where it would with that place taken too, where that is
/// as good: joined through what stands or will stand joined, on its sides where the other spot
/// is, and leaving that display on its sides of it. One set apart keeps its gap from what it slides
/// past, or a pixel where the room is narrower, or lines up with an edge that it clears on the
/// other axis, touches nothing, keeps those sides as well, and closes up only as far as those that
/// hang on it find room and keep their sides; where no place keeps them all, its side of a monitor
/// other than the main one gives way first. One that closes up beside a missing display goes along
/// what it closes up to only as far as leaves room to the displays that hang on it, or stands off
/// it, joined through one of those or against something else, where only that leaves them on their
/// sides and off the pieces set apart from theirs, a pixel clear of one where need be; where none
/// does, those that meet it may stand anywhere along their sides of it, where it is joined to the
/// desktop itself. Once all stand, one that could stand at its place but stands off it and off a
/// side of something moves to the nearest spot against anything that stands, or a pixel off a piece
/// set apart from its own, where it keeps every side and leaves nothing joined to the desktop
/// apart, where that leaves fewer of them off their sides or floating. With every saved display
/// present at its saved size, each stands exactly at its place. Places in whole points meet pixels
/// only to within a pixel or two, and that much apart or overlapping, two places touch, and a
/// monitor over a place by no more than that does not cover it; one that hangs on or closes up onto
/// a monitor or a place given by hand that near moves by that little to meet it to the pixel,
/// unless that takes it onto a piece set apart from its own, or off something that it meets at its
/// place where it is joined to the desktop there, or off a side that it keeps of what stands. Nor
/// does one that hangs on another that near move to meet it where that leaves no room to one that
/// hangs on it and would stand at its own place with it at its own, as long as it is joined to the
/// desktop there, through such ones at their places if need be.
///
/// A place that the user gives by hand stays to the pixel, as fixed as a monitor, while the display
/// keeps its size there, the place is clear of the user's monitors and of newer such places, and it
/// touches what stands there without it, and without any other such place that touches nothing but
/// it or the saved place of either, joined to the user's monitors (a saved place to within its
/// rounding, where the display there then meets it to the pixel), or a display that stands at its
/// own place and stays joined to them without it, or is joined to them there without it and stays
/// joined with it, though through it, or one that stands aside for it, joined to them without its
/// help, and would stand at its own place without it. Beside a display that has gone since, it
/// follows its place as a saved one does. Where one touches nothing that holds it, the displays
/// that do not stand at their own places stand instead, where that holds up every such place, each
/// at the nearest spot that joins the most of them to the monitors and keeps its sides, at an edge
/// or centred across the gap between two edges on one line, where only a spot that spans the gap
/// touches both, counting none that it alone would join by touching it: standing there only for
/// that one, it would hold it up for no one, unless it would stand there had the user put none of
/// those displays by hand: there the user put that one against it, or unless that one also rests on
/// a display at its own place that the spot joins to them, where the spot keeps its side of it; or
/// else one whose room such a place took stands against that place, off its sides if need be; or
/// else one that cannot stand at its place, at another size or under a monitor, leaves its sides
/// wherever only that joins more of them, and stands against what is joined though its place lies
/// apart, where no piece set apart hangs on it, and any other that stands off its place leaves its
/// sides of the places given; or else, of two present displays whose saved places overlap, the one
/// that stands at its place stands aside for the other, as one at another size does, or else one
/// pushed off its place by the other, which stands at its own, does, where that holds up every such
/// place: which of the two stands there follows only from how the places hang together, which a
/// move elsewhere changes. Of several such places that touch nothing that holds them, the oldest
/// but the newest whose giving way lets all the others stand gives way; else the oldest gives way
/// first, unless it alone holds up another place given that still stands, and the others are asked
/// again; but where the newest of them would be held up without an older one, the older gives way,
/// as it does where the two overlap, the oldest first. One that the saved places set apart from the
/// desktop needs nothing to touch; which pieces they set apart goes by all of them, also where the
/// others are asked where they would stand without a display. A display at another size than its
/// place, or whose place a monitor covers, keeps no side of such a place: the user gave it against
/// where that display stood, not against its place.
///
/// Not thread-safe: its owner guards it.
class DesktopArrangement {
 public:
  /// The user's monitors as they stand, in the screen's pixels. They never move.
  struct Screen {
    PixelRect main;
    std::vector<PixelRect> others;
    /// Pixels to a point.
    double scale = 1;
  };

  struct Extent {
    int width = 0;
    int height = 0;

    bool operator==(const Extent&) const = default;
  };

  /// Where the user has put each device's display, by the device's key: in whole points from the
  /// main monitor's corner, at the size that it had then.
  void rememberPlaces(std::map<std::string, Rect> places);

  /// A display that is present, whose place is saved under `key`, if at all.
  void add(DisplayId display, std::string key);
  void remove(DisplayId display);
  /// Takes `rect` as where the user wants the display, which somebody else moved there. Kept to
  /// the pixel while the display is present, for a saved place holds whole points only.
  void choose(DisplayId display, const PixelRect& rect, const Screen& screen);
  /// Whether the display at `rect` stands where the user put it since it came, at the size that
  /// it had then, or has no place yet: a place worth saving.
  bool isPlacedByUser(DisplayId display, const PixelRect& rect, const Screen& screen) const;

  /// Where each present display goes, by its size now. Those that have no place yet go right of all
  /// the others, in the order in which they came: unless saving that place would move a display, or
  /// it lies on the place of a missing one or where the user put one, to the pixel, or a pixel or
  /// two off a display that it does not meet, or only a display that stands in for another joins it
  /// to the desktop. Then beside one that stands at its own place, on the first side where none of
  /// that happens, or else beside one that stands elsewhere. Where no such spot would join its
  /// saved place to the others, the first that saving keeps, though its place lies apart from
  /// theirs. Against an edge off the grid of whole points, a spot would lie a pixel or two off that
  /// edge once saved: where no spot stays, the same spots stand clear of such an edge by a little
  /// more than that.
  std::map<DisplayId, PixelRect> arrange(const Screen& screen,
                                         const std::map<DisplayId, Extent>& present) const;

 private:
  struct Choice {
    /// From the main monitor's corner.
    PixelRect offset;
    double scale = 1;
    /// Later choices have greater numbers.
    std::uint64_t order = 0;
  };

  struct Placed;

  /// Where the displays that do not stand at their own places go, for the places given by hand
  /// that need them.
  enum class Holding {
    /// Where they would without those places.
    none,
    /// Where they join the most of those places to the user's monitors, keeping their sides.
    given,
    /// As `given`; and one whose room such a place took may go against that place off its sides,
    /// where that joins more of them.
    givenAside,
    /// As `none`; and one whose place given by hand gave way closes up as a saved one does, rather
    /// than hang on another place given by hand that, leaving out the places of missing displays
    /// and of those that cannot stand at theirs, only its own joins to the desktop, where that
    /// leaves every display joined, if not on its sides.
    closingUp,
    /// As `givenAside`; and one that cannot stand at its place, at another size or under a monitor,
    /// may leave its sides wherever that joins more of them, and stand against what is joined
    /// though its place lies apart, where no piece set apart hangs on it; any other may so leave
    /// its sides of the places given.
    givenOffSides,
  };
  /// Every way, in the order tried.
  static constexpr std::array kHoldings{Holding::none, Holding::given, Holding::givenAside,
                                        Holding::closingUp, Holding::givenOffSides};
  /// Whether `placed`, placed as `holding` says, may stand.
  static bool isSoundIn(const Placed& placed, Holding holding, int slack);

  /// Every present display that has a place, given or saved; those in `held` stand at the place
  /// given, as fixed as the user's monitors. As if the saved places under the keys `unsaved` were
  /// none. Those that do not stand at their own places go as `holding` says; those of `yielding`
  /// stand aside, as if they could not stand at theirs.
  Placed placeWithPlaces(const Screen& screen, const std::map<DisplayId, Extent>& present,
                         const std::vector<DisplayId>& held,
                         const std::vector<std::string>& unsaved = {},
                         Holding holding = Holding::none,
                         const std::vector<DisplayId>& yielding = {}) const;
  /// Where the displays stand where one whose saved place another present display's overlaps
  /// stands aside for it, if that holds up every place in `held`, of those `joined` to the desktop
  /// by saved places, in some way: that the two places overlap says nothing of which the user
  /// wants there, and the one that holds up what the user put by hand wins. Those that stand at
  /// their places, as they do `standing`, are asked first, then those pushed off them.
  std::optional<Placed> standingAsideForAnOverlap(
      const Screen& screen, const std::map<DisplayId, Extent>& present,
      const std::vector<DisplayId>& held, const std::vector<DisplayId>& joined,
      const std::map<DisplayId, PixelRect>& standing) const;
  /// Those of `held` whose places join the user's monitors through saved places, present or not,
  /// or where the user put those present: touching them, or lying over one, as a place given where
  /// a display was missing does.
  std::vector<DisplayId> joinedBySavedPlaces(const Screen& screen,
                                             const std::vector<DisplayId>& held) const;
  /// Whether the place given to `display`, one of `held`, still touches the desktop: something
  /// that stands there both `with` it and without it, or a display that stands `with` it at its
  /// own place; without it placed as `with` was, as `holding` and `yielding` say.
  bool isSupported(DisplayId display, const Screen& screen,
                   const std::map<DisplayId, Extent>& present, const std::vector<DisplayId>& held,
                   const Placed& with, Holding holding,
                   const std::vector<DisplayId>& yielding = {}) const;
  /// Whether each of `held` that is `joined` to the desktop by saved places is supported `with`
  /// the others placed so, as `isSupported` says.
  bool holdsUpAll(const Screen& screen, const std::map<DisplayId, Extent>& present,
                  const std::vector<DisplayId>& held, const std::vector<DisplayId>& joined,
                  const Placed& with, Holding holding,
                  const std::vector<DisplayId>& yielding = {}) const;
  void placeNewcomers(const Screen& screen, const std::map<DisplayId, Extent>& present,
                      Placed& placed) const;
  /// Whether the place where `display` stands will be saved as its first.
  bool willBeSaved(DisplayId display) const;
  /// Whether saving `rect` as the first place of `display`, in whole points, would leave it and
  /// every display placed before it where they stand.
  bool staysOnceSaved(DisplayId display, const PixelRect& rect, const Screen& screen,
                      const std::map<DisplayId, Extent>& present, const Placed& placed) const;
  std::optional<PixelRect> chosenPlace(DisplayId display, const Screen& screen) const;
  /// Every saved place in pixels: where the user put its display at this scale, or else its
  /// place in points.
  std::map<std::string, PixelRect> placesInPixels(const Screen& screen) const;
  /// The saved place under `key` in pixels, as `placesInPixels` has it; none where it has none.
  std::optional<PixelRect> placeInPixels(const std::string& key, const Screen& screen) const;
  bool hasSavedPlace(DisplayId display) const;
  /// Takes `display` out of `present` and its saved place, if any, into `unsaved`: where the others
  /// would stand had it not come.
  void leaveOut(DisplayId display, std::map<DisplayId, Extent>& present,
                std::vector<std::string>& unsaved) const;

  struct Member {
    std::string key;
    std::uint64_t arrival = 0;
  };

  std::map<std::string, Rect> places_;
  std::map<DisplayId, Member> members_;
  std::uint64_t arrivals_ = 0;
  std::map<DisplayId, Choice> choices_;
  std::uint64_t choicesMade_ = 0;
};

}  // namespace tessary
