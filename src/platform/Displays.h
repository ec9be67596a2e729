#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/Interface.h"

namespace tessary {

/// Never 0.
using DisplayId = std::uint32_t;

struct DisplayMode {
  std::int64_t pointsWide = 0;
  std::int64_t pointsHigh = 0;
  std::int64_t pixelsWide = 0;
  std::int64_t pixelsHigh = 0;

  bool operator==(const DisplayMode&) const = default;
};

struct SoftwareDisplayDescriptor {
  std::string name;
  std::int64_t maxPixelsPerAxis = 0;
  Size sizeInMillimeters;
  std::uint32_t productID = 0;
  std::uint32_t vendorID = 0;
  std::uint32_t serialNumber = 0;
  /// Under which key of `Displays::rememberPlaces` the display's place is; empty for none.
  std::string placeKey;
  /// The system took the display away. Any thread.
  std::function<void()> onTerminated;
};

/// The one mode of a software display.
struct SoftwareDisplaySettings {
  std::int64_t pointsWide = 0;
  std::int64_t pointsHigh = 0;
  bool hiDPI = false;
  double refreshRate = 60;
};

/// A monitor that exists only in software, until this object is destroyed.
class SoftwareDisplay : public Interface {
 public:
  virtual DisplayId id() const = 0;
  /// Gives the display this mode, in place; also brings back a display that was turned off.
  /// False when the system refuses, which leaves it as it was.
  virtual bool apply(const SoftwareDisplaySettings& settings) = 0;
};

/// The desktop's monitors. Any thread. Queries are cheap enough to make for every input event.
/// A change answers with the system's result code, 0 for success, or with none when it could not
/// be begun.
class Displays : public Interface {
 public:
  virtual DisplayId mainDisplay() = 0;
  /// The displays that show the desktop, the main one first.
  virtual std::vector<DisplayId> activeDisplays() = 0;
  /// Empty for a display that is not active.
  virtual Rect bounds(DisplayId display) = 0;
  virtual std::optional<DisplayMode> currentMode(DisplayId display) = 0;
  virtual std::vector<DisplayMode> modes(DisplayId display) = 0;
  virtual std::optional<std::uint32_t> unitNumber(DisplayId display) = 0;
  virtual bool isInMirrorSet(DisplayId display) = 0;
  /// What the window system calls the display's screen, a name that no other screen has. It stays
  /// while the display moves. Empty for an id that names no display.
  virtual std::string screenName(DisplayId display) = 0;

  virtual std::optional<int> detachFromMirrorSet(DisplayId display) = 0;
  virtual int selectMode(DisplayId display, const DisplayMode& mode) = 0;
  /// Puts a software display at `origin`, as the user would. The desktop keeps it there while its
  /// arrangement allows.
  virtual std::optional<int> move(DisplayId display, Point origin) = 0;
  /// Where the user has put each device's display, present or not, by the `placeKey` of its
  /// descriptor: the origin and the size that it had then. The desktop arranges the software
  /// displays by these, and by nothing that happened before.
  virtual void rememberPlaces(std::map<std::string, Rect> places) = 0;
  /// Whether the software display stands where the user put it since it came, or where it first
  /// stood when no place was known for it: a place worth remembering. Anywhere else the desktop's
  /// arrangement keeps it, which says nothing of where the user wants it.
  virtual bool isPlacedByUser(DisplayId display) = 0;

  /// Null when the system refuses.
  virtual std::unique_ptr<SoftwareDisplay> create(const SoftwareDisplayDescriptor& descriptor,
                                                  const SoftwareDisplaySettings& settings) = 0;
};

}  // namespace tessary
