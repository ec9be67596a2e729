#pragma once

#include <atomic>
#include <mutex>

#include "base/sizing/VirtualCanvasSize.h"
#include "display/OriginRestore.h"
#include "platform/Displays.h"
#include "platform/Scope.h"

namespace tessary {

/// One extra monitor with one mode, for as long as this object lives or until the system ends it. A
/// watchdog keeps it out of mirror sets, in its mode and in its place. Belongs to the main thread,
/// but for displayID(), canvas() and isTerminated().
class VirtualDisplay {
 public:
  static constexpr std::uint32_t kBaseProductID = 19025;

  struct Request {
    std::string name;
    VirtualCanvasSize canvas;
    std::int64_t descriptorMaxPixelsPerAxis = 0;
    Size sizeInMillimeters;
    std::uint32_t serialNum = 1;
    std::uint32_t productID = kBaseProductID;
    /// Where to hold the new display while the system settles.
    std::optional<Point> restoreOrigin;
    /// Names the display's place among those that the desktop has been told of.
    std::string placeKey;
    /// The user or the system moved the display.
    std::function<void(Point origin, Size size)> onOriginChange;
    /// The system keeps refusing this 2x mode.
    std::function<void(VirtualCanvasSize)> onModeRefused;
  };

  /// Null when the system refuses.
  static std::shared_ptr<VirtualDisplay> create(const QueuePtr& mainQueue, Displays& displays,
                                                Request request);
  /// For create().
  VirtualDisplay(Scope scope, Displays& displays, std::unique_ptr<SoftwareDisplay> display,
                 std::shared_ptr<const std::atomic<bool>> terminated, Request request);

  DisplayId displayID() const { return displayID_; }
  VirtualCanvasSize canvas() const;
  /// The system has taken the display away for good: it can only be made anew.
  bool isTerminated() const { return *terminated_; }

  /// Whether the display took the new mode. It then moves to `movingTo`, unless `stillCurrent`
  /// says by that time that nobody wants the display any more.
  Task<bool> resize(VirtualCanvasSize size, std::optional<Point> movingTo,
                    std::function<bool()> stillCurrent);

 private:
  void runWatchdog();
  void repairMirroring();
  bool selectTargetMode(bool recover);
  bool modeWasRefused(int result);
  bool modeVanished();
  bool backOffWhenRefusedTooOften();
  void manageOrigin();
  Task<> waitForSize();
  void moveAfterResize(Point target);

  Scope scope_;
  Displays& displays_;
  const std::unique_ptr<SoftwareDisplay> display_;
  const std::shared_ptr<const std::atomic<bool>> terminated_;
  const DisplayId displayID_;
  const std::int64_t maxPixelsPerAxis_;
  const std::function<void(Point, Size)> onOriginChange_;
  const std::function<void(VirtualCanvasSize)> onModeRefused_;

  /// Guards the main thread's writes of `canvas_` against other threads' reads.
  mutable std::mutex canvasLock_;
  VirtualCanvasSize canvas_;
  OriginRestore originRestore_;
  /// The wanted mode has been seen once.
  bool settled_ = false;
  int resizesInFlight_ = 0;
  int hidpiRefusals_ = 0;
  Instant hidpiRetryAfter_ = Instant::min();
  Timer watchdog_;
};

}  // namespace tessary
