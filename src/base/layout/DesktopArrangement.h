#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/layout/PixelRect.h"
#include "platform/Displays.h"

namespace tessary {

/// Decides where our displays stand on the user's desktop; nothing else does. The answer depends
/// only on the places saved for the devices, present or not, on which of their displays are present
/// and at what size, and on the user's own monitors: never on the order in which the displays came,
/// nor on where they stood before.
///
/// The saved places form a tree that grows out from the user's monitors. Each display hangs on a
/// side of the one nearest to it that is nearer to the desktop, with the gap that the user left
/// between them. A display whose parent is not present hangs on its nearest present ancestor
/// instead, on its own side: the displays beyond a missing one close up towards the main monitor,
/// keep their order and sides, and keep every gap that the user made. A display that would overlap
/// one placed before it slides further out on its side until it is clear, so it still touches the
/// desktop. With every saved display present at its saved size, each stands exactly at its place.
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
  /// Whether the display at `rect` stands where the user put it since it came, or has no place
  /// yet: a place worth saving.
  bool isPlacedByUser(DisplayId display, const PixelRect& rect, const Screen& screen) const;

  /// Where each present display goes, by its size now. Those that have no place yet go right of
  /// all the others, in the order in which they came.
  std::map<DisplayId, PixelRect> arrange(const Screen& screen,
                                         const std::map<DisplayId, Extent>& present) const;

 private:
  struct Choice {
    /// From the main monitor's corner.
    PixelRect offset;
    double scale = 1;
  };

  std::optional<PixelRect> chosenPlace(DisplayId display, const Screen& screen) const;
  bool hasSavedPlace(DisplayId display) const;

  struct Member {
    std::string key;
    std::uint64_t arrival = 0;
  };

  std::map<std::string, Rect> places_;
  std::map<DisplayId, Member> members_;
  std::uint64_t arrivals_ = 0;
  std::map<DisplayId, Choice> choices_;
};

}  // namespace tessary
