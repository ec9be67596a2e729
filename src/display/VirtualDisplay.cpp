#include "display/VirtualDisplay.h"

#include <algorithm>

#include "base/log/Log.h"

namespace tessary {

namespace {

constexpr std::uint32_t kVendorID = 22615;
constexpr std::int64_t kLeastMaxPixelsPerAxis = 8192;
constexpr Duration kUnsettledWatchPeriod = 200ms;
constexpr Duration kSettledWatchPeriod = 2s;
constexpr int kRefusalsBeforeBackingOff = 5;
constexpr auto kBackOff = 30s;
constexpr auto kResizeWait = 500ms;
constexpr auto kResizePollPeriod = 10ms;

VirtualCanvasSize withSupportedScale(VirtualCanvasSize size) {
  size.scale = size.scale >= 2 ? 2 : 1;
  return size;
}

SoftwareDisplaySettings settingsFor(const VirtualCanvasSize& size) {
  return {.pointsWide = size.pointsWide, .pointsHigh = size.pointsHigh, .hiDPI = size.scale == 2};
}

std::string describe(const VirtualCanvasSize& size) {
  return fmt::format("{}x{}pt @{}x", size.pointsWide, size.pointsHigh, size.scale);
}

std::string describe(Point point) {
  return fmt::format("({},{})", static_cast<std::int64_t>(point.x),
                     static_cast<std::int64_t>(point.y));
}

void logModeSelection(const VirtualCanvasSize& size, int result) {
  Log::info("display mode (re)selected: {}x{}@{}x (result {})", size.pointsWide, size.pointsHigh,
            size.scale, result);
}

}  // namespace

std::shared_ptr<VirtualDisplay> VirtualDisplay::create(const QueuePtr& mainQueue,
                                                       Displays& displays, Request request) {
  const VirtualCanvasSize canvas = request.canvas = withSupportedScale(request.canvas);
  const std::int64_t maxPixels =
      std::max({canvas.pixelsWide(), canvas.pixelsHigh(), request.descriptorMaxPixelsPerAxis,
                kLeastMaxPixelsPerAxis});
  request.descriptorMaxPixelsPerAxis = maxPixels + maxPixels % 2;

  auto terminated = std::make_shared<std::atomic<bool>>(false);
  const auto onTerminated = [terminated] {
    *terminated = true;
    Log::info("virtual display terminated by the system");
  };
  auto display = displays.create({.name = request.name,
                                  .maxPixelsPerAxis = request.descriptorMaxPixelsPerAxis,
                                  .sizeInMillimeters = request.sizeInMillimeters,
                                  .productID = request.productID,
                                  .vendorID = kVendorID,
                                  .serialNumber = request.serialNum,
                                  .placeKey = request.placeKey,
                                  .onTerminated = onTerminated},
                                 settingsFor(canvas));
  if (!display) {
    Log::info("CGVirtualDisplay applySettings FAILED");
    return nullptr;
  }
  Log::info("virtual display created: id={} {}", display->id(), describe(canvas));
  return makeScoped<VirtualDisplay>(mainQueue, displays, std::move(display), std::move(terminated),
                                    std::move(request));
}

VirtualDisplay::VirtualDisplay(Scope scope, Displays& displays,
                               std::unique_ptr<SoftwareDisplay> display,
                               std::shared_ptr<const std::atomic<bool>> terminated, Request request)
    : scope_(std::move(scope)),
      displays_(displays),
      display_(std::move(display)),
      terminated_(std::move(terminated)),
      displayID_(display_->id()),
      maxPixelsPerAxis_(request.descriptorMaxPixelsPerAxis),
      onOriginChange_(std::move(request.onOriginChange)),
      onModeRefused_(std::move(request.onModeRefused)),
      canvas_(request.canvas),
      originRestore_(request.restoreOrigin),
      watchdog_(scope_.after(0s, [this] { runWatchdog(); })) {}

VirtualCanvasSize VirtualDisplay::canvas() const {
  const std::scoped_lock lock(canvasLock_);
  return canvas_;
}

void VirtualDisplay::runWatchdog() {
  // A display that has gone has no mode left, and none was refused; nor has it a place to keep.
  if (isTerminated()) return;
  if (resizesInFlight_ == 0) {
    repairMirroring();
    settled_ |= selectTargetMode(settled_);
    manageOrigin();
  }
  watchdog_ = scope_.after(settled_ ? kSettledWatchPeriod : kUnsettledWatchPeriod,
                           [this] { runWatchdog(); });
}

void VirtualDisplay::repairMirroring() {
  if (!displays_.isInMirrorSet(displayID_)) return;
  if (const auto result = displays_.detachFromMirrorSet(displayID_)) {
    Log::info("virtual display {} was in a mirror set — detached to extend (result {})", displayID_,
              *result);
  }
}

bool VirtualDisplay::selectTargetMode(bool recover) {
  if (scope_.now() < hidpiRetryAfter_) return true;
  const DisplayMode wanted{canvas_.pointsWide, canvas_.pointsHigh, canvas_.pixelsWide(),
                           canvas_.pixelsHigh()};
  // A new display's modes take a moment to be listed.
  if (std::ranges::count(displays_.modes(displayID_), wanted) == 0)
    return recover && modeVanished();

  if (displays_.currentMode(displayID_) != wanted) {
    const int result = displays_.selectMode(displayID_, wanted);
    if (result != 0) return modeWasRefused(result);
    logModeSelection(canvas_, result);
  }
  hidpiRefusals_ = 0;
  return true;
}

bool VirtualDisplay::modeWasRefused(int result) {
  if (++hidpiRefusals_ < kRefusalsBeforeBackingOff) {
    logModeSelection(canvas_, result);
  } else if (hidpiRefusals_ == kRefusalsBeforeBackingOff) {
    Log::info(
        "macOS refused the @{}x mode {}x{} {} times (result {}) — leaving display {} in its "
        "current mode, probing again every 30s",
        canvas_.scale, canvas_.pointsWide, canvas_.pointsHigh, hidpiRefusals_, result, displayID_);
  }
  return backOffWhenRefusedTooOften();
}

bool VirtualDisplay::modeVanished() {
  if (++hidpiRefusals_ <= kRefusalsBeforeBackingOff) {
    Log::info(
        "@{}x mode vanished from display {} — re-applying settings{}", canvas_.scale, displayID_,
        hidpiRefusals_ == kRefusalsBeforeBackingOff ? " (probing again every 30s from now)" : "");
  }
  display_->apply(settingsFor(canvas_));
  return backOffWhenRefusedTooOften();
}

bool VirtualDisplay::backOffWhenRefusedTooOften() {
  if (hidpiRefusals_ < kRefusalsBeforeBackingOff) return false;
  if (hidpiRefusals_ == kRefusalsBeforeBackingOff && canvas_.scale == 2 && onModeRefused_) {
    onModeRefused_(canvas_);
  }
  hidpiRetryAfter_ = scope_.now() + kBackOff;
  return true;
}

void VirtualDisplay::manageOrigin() {
  const Rect bounds = displays_.bounds(displayID_);
  // A display that is off has no place, and must not overwrite the one that the user chose.
  if (bounds.isEmpty()) return;

  using Kind = OriginRestore::Action::Kind;
  const auto action = originRestore_.tick(bounds.origin, scope_.now());
  if (action.kind == Kind::report && onOriginChange_) {
    // Only a place that the user chose says where the user wants the display; the desktop's
    // arrangement derives every other from those.
    if (displays_.isPlacedByUser(displayID_)) onOriginChange_(action.origin, canvas_.cgSize());
  } else if (action.kind == Kind::apply) {
    const auto result = displays_.move(displayID_, action.origin);
    if (!result) return;
    const Point settled = displays_.bounds(displayID_).origin;
    originRestore_.settled(settled);
    Log::info("display {} origin {} → restored {}, settled {} (result {})", displayID_,
              describe(bounds.origin), describe(action.origin), describe(settled), *result);
  }
}

Task<bool> VirtualDisplay::resize(VirtualCanvasSize size, std::optional<Point> movingTo,
                                  std::function<bool()> stillCurrent) {
  size = withSupportedScale(size);
  if (std::max(size.pixelsWide(), size.pixelsHigh()) > maxPixelsPerAxis_) {
    Log::info("virtual display {} cannot resize beyond its descriptor", displayID_);
    co_return false;
  }
  if (!display_->apply(settingsFor(size))) {
    Log::info("virtual display {} applySettings FAILED during resize", displayID_);
    co_return false;
  }
  {
    const std::scoped_lock lock(canvasLock_);
    canvas_ = size;
  }
  hidpiRefusals_ = 0;
  hidpiRetryAfter_ = Instant::min();

  if (!movingTo) {
    Log::info("virtual display {} resized to {}", displayID_, describe(size));
    co_return true;
  }
  ++resizesInFlight_;
  try {
    co_await waitForSize();
    if (stillCurrent()) moveAfterResize(*movingTo);
  } catch (const CancellationError&) {
    // The mode has changed all the same.
  }
  --resizesInFlight_;
  co_return true;
}

Task<> VirtualDisplay::waitForSize() {
  const Instant deadline = scope_.now() + kResizeWait;
  while (displays_.bounds(displayID_).size != canvas_.cgSize() && scope_.now() < deadline) {
    co_await sleepFor(kResizePollPeriod);
  }
  co_await checkCancellation();
}

void VirtualDisplay::moveAfterResize(Point target) {
  const Point before = displays_.bounds(displayID_).origin;
  std::string note = "already there";
  if (before != target) {
    const auto result = displays_.move(displayID_, target);
    if (!result) return;
    note = fmt::format("moved from {} (result {})", describe(before), *result);
  }
  const Point settled = displays_.bounds(displayID_).origin;
  originRestore_.rearm(settled);
  Log::info("virtual display {} resized to {} at {}, settled {}, {}", displayID_, describe(canvas_),
            describe(target), describe(settled), note);
}

}  // namespace tessary
