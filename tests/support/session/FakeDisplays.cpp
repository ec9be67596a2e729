/*
 * Keeps a set of pretend monitors in memory and plays both the system that manages displays and
 * the one that captures them. Software displays and capture streams are handles that refer back to
 * this object: creating one adds an entry here and destroying it takes the entry away, so the
 * object must outlive them. Tests change the public fields to make calls refuse or lag. No timer
 * runs, so a monitor that lingers after its release is removed by the next call that lists or
 * creates displays.
 */
#include "support/session/FakeDisplays.h"

#include <algorithm>
#include <utility>

namespace tessary {

class FakeDisplays::Software final : public SoftwareDisplay {
 public:
  Software(FakeDisplays& owner, DisplayId id) : owner_(owner), id_(id) {}
  ~Software() override { owner_.release(id_); }

  DisplayId id() const override { return id_; }
  // Fails once the monitor is gone, for example after terminate(). Settings of 1280 by 720 with
  // hiDPI offer a mode of 2560 by 1440 pixels. Under refusesHiDPI the offer is recorded all the
  // same, but the current mode stays at 1280 by 720 pixels.
  bool apply(const SoftwareDisplaySettings& settings) override {
    if (!owner_.monitors.contains(id_) || !owner_.accepts(settings)) return false;
    const auto modeAt = [&](std::int64_t scale) {
      return DisplayMode{settings.pointsWide, settings.pointsHigh, settings.pointsWide * scale,
                         settings.pointsHigh * scale};
    };
    Monitor& monitor = owner_.monitors.at(id_);
    monitor.bounds.size = {double(settings.pointsWide), double(settings.pointsHigh)};
    monitor.offered = modeAt(settings.hiDPI ? 2 : 1);
    monitor.mode = owner_.refusesHiDPI ? modeAt(1) : monitor.offered;
    return true;
  }

 private:
  FakeDisplays& owner_;
  DisplayId id_;
};

class FakeDisplays::Stream final : public Activity {
 public:
  Stream(FakeDisplays& owner, Capture capture) : owner_(owner), capture_(std::move(capture)) {
    // The list holds a pointer into this object, which the destructor removes again.
    owner_.captures.push_back(&capture_);
    // The first frame arrives during construction, before start() has returned the stream to its
    // caller.
    owner_.deliverFrame(capture_, std::nullopt);
  }
  ~Stream() override { std::erase(owner_.captures, &capture_); }

 private:
  FakeDisplays& owner_;
  Capture capture_;
};

FakeDisplays::FakeDisplays(const Clock& clock) : clock_(clock) {
  monitors[kMain] = {.bounds = {{0, 0}, {1920, 1080}}, .mode = {1920, 1080, 1920, 1080}};
}

void FakeDisplays::repaint(std::optional<Rect> screenRect) {
  for (const Capture* capture : captures) deliverFrame(*capture, screenRect);
}

void FakeDisplays::stopCaptures(const CaptureStop& reason) {
  for (const Capture* capture : captures) capture->handlers.onStop(reason);
}

void FakeDisplays::terminate(DisplayId display) {
  // Copied, because the erase below destroys the monitor that holds it. By the time any handler
  // runs, the display is no longer listed, and captures hear of it before the display's owner
  // does.
  const SoftwareDisplayDescriptor descriptor = monitors.at(display).descriptor;
  monitors.erase(display);
  for (const Capture* capture : captures) {
    if (capture->display == display)
      capture->handlers.onStop({"the display was turned off or removed"});
  }
  if (descriptor.onTerminated) descriptor.onTerminated();
}

std::vector<DisplayId> FakeDisplays::activeDisplays() {
  dropDeparted();
  std::vector<DisplayId> ids;
  for (const auto& entry : monitors) ids.push_back(entry.first);
  return ids;
}

std::optional<int> FakeDisplays::detachFromMirrorSet(DisplayId display) {
  monitors.at(display).mirrored = false;
  return 0;
}

int FakeDisplays::selectMode(DisplayId display, const DisplayMode& mode) {
  // A mode with 2560 pixels across 1280 points is refused here, while one with equal numbers
  // passes.
  if (refusesHiDPI && mode.pixelsWide != mode.pointsWide) return 1001;
  monitors.at(display).mode = mode;
  return 0;
}

std::optional<int> FakeDisplays::move(DisplayId display, Point origin) {
  // The display ends up where `settles` puts it, which need not be the origin asked for.
  monitors.at(display).bounds.origin = settles(origin);
  return 0;
}

std::unique_ptr<SoftwareDisplay> FakeDisplays::create(const SoftwareDisplayDescriptor& descriptor,
                                                      const SoftwareDisplaySettings& settings) {
  dropDeparted();
  // Recorded first, so requests that are refused later count too.
  requests.push_back(descriptor);
  Monitor monitor{.descriptor = descriptor};
  const auto holdsUnit = [&](const auto& entry) { return entry.second.unit == monitor.unit; };
  while (std::ranges::any_of(monitors, holdsUnit)) ++monitor.unit;
  // Overrides the free unit found above, even with one that is taken, and applies to one creation
  // only.
  monitor.unit = std::exchange(nextUnit, std::nullopt).value_or(monitor.unit);
  for (const auto& entry : monitors) {
    // Places the new monitor at the right edge of the rightmost one: beside the main display
    // alone, x is 1920.
    monitor.bounds.origin.x = std::max(monitor.bounds.origin.x, entry.second.bounds.maxX());
  }
  monitors[++lastID_] = monitor;
  auto display = std::make_unique<Software>(*this, lastID_);
  // apply() looks the monitor up by its id, so it had to be entered first. On refusal the handle
  // is destroyed on return, and its destructor releases the monitor again.
  return display->apply(settings) ? std::move(display) : nullptr;
}

std::vector<CaptureDisplay> FakeDisplays::displays() {
  dropDeparted();
  std::vector<CaptureDisplay> listed;
  for (const auto& [id, monitor] : monitors) {
    if (lists(monitor)) listed.push_back({id, monitor.mode.pointsWide, monitor.mode.pointsHigh});
  }
  return listed;
}

std::unique_ptr<Activity> FakeDisplays::start(DisplayId display, const CaptureSettings& settings,
                                              CaptureHandlers handlers) {
  if (refusesCapture) throw std::runtime_error("capture refused");
  return std::make_unique<Stream>(*this, Capture{display, settings, std::move(handlers)});
}

FakeDisplays::Monitor FakeDisplays::find(DisplayId display) const {
  // An unknown display gives a default Monitor instead of an exception.
  return monitors.contains(display) ? monitors.at(display) : Monitor();
}

void FakeDisplays::release(DisplayId display) {
  if (staysOnlineFor == Duration::zero()) {
    monitors.erase(display);
  } else {
    // Until then the monitor stays in the list although its handle is gone.
    departing_[display] = clock_.now() + staysOnlineFor;
  }
}

void FakeDisplays::dropDeparted() {
  std::erase_if(departing_, [&](const auto& entry) {
    // Released at 10 s with a stay of 2 s, a monitor is still listed at 11 s and gone at 12 s. If
    // terminate() has already removed it, the erase does nothing.
    const bool gone = entry.second <= clock_.now();
    if (gone) monitors.erase(entry.first);
    return gone;
  });
}

void FakeDisplays::deliverFrame(const Capture& capture, std::optional<Rect> screenRect) {
  // The frame has the size the capture asked for, whatever the monitor's mode. Without a rectangle
  // it covers the display's whole bounds.
  const PixelBuffer pixels{.width = capture.settings.width, .height = capture.settings.height};
  capture.handlers.onFrame({std::make_shared<PixelBuffer>(pixels), clock_.now(),
                            screenRect.value_or(bounds(capture.display))});
}

}  // namespace tessary
