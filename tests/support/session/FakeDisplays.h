#pragma once

#include <map>

#include "platform/ScreenCapture.h"

namespace tessary {

/// Monitors and their capture, with the misbehaviour that X11 never shows. For a ManualScheduler's
/// single thread. It starts with a main display of 1920 by 1080.
class FakeDisplays final : public Displays, public ScreenCapture {
 public:
  struct Monitor {
    Rect bounds;
    DisplayMode mode;
    DisplayMode offered;
    std::uint32_t unit = 0;
    bool mirrored = false;
    /// Where the user put it, rather than where the desktop's arrangement keeps it.
    bool placedByUser = true;
    SoftwareDisplayDescriptor descriptor;
  };
  struct Capture {
    DisplayId display;
    CaptureSettings settings;
    CaptureHandlers handlers;
  };

  static constexpr DisplayId kMain = 1;

  explicit FakeDisplays(const Clock& clock);

  std::map<DisplayId, Monitor> monitors;
  /// What rememberPlaces() was told last.
  std::map<std::string, Rect> places;
  /// Every descriptor that create() was given.
  std::vector<SoftwareDisplayDescriptor> requests;
  /// The running streams, oldest first.
  std::vector<Capture*> captures;

  /// Whether the system takes these settings, at creation or later.
  std::function<bool(const SoftwareDisplaySettings&)> accepts = [](auto&) { return true; };
  /// Whether the capture system lists this monitor.
  std::function<bool(const Monitor&)> lists = [](auto&) { return true; };
  /// Where a display that is moved to a place ends up.
  std::function<Point(Point wanted)> settles = [](Point wanted) { return wanted; };
  bool refusesHiDPI = false;
  bool refusesCapture = false;
  bool rendersPreviews = true;
  /// The next display's unit number, in place of the lowest free one.
  std::optional<std::uint32_t> nextUnit;
  /// How long a released display stays online, holding its unit number.
  Duration staysOnlineFor{};

  /// The newest monitor.
  Monitor& newest() { return monitors.rbegin()->second; }
  /// Every stream delivers a new frame, of `screenRect` when that is given.
  void repaint(std::optional<Rect> screenRect = {});
  void stopCaptures(const CaptureStop& reason);
  /// Takes a software display away for good, as X does when it needs the output and has no other
  /// to spare: it goes offline, its capture stops, and then its maker hears of it.
  void terminate(DisplayId display);

  DisplayId mainDisplay() override { return kMain; }
  std::vector<DisplayId> activeDisplays() override;
  Rect bounds(DisplayId display) override { return find(display).bounds; }
  std::optional<DisplayMode> currentMode(DisplayId display) override { return find(display).mode; }
  std::vector<DisplayMode> modes(DisplayId display) override { return {find(display).offered}; }
  std::optional<std::uint32_t> unitNumber(DisplayId display) override { return find(display).unit; }
  bool isInMirrorSet(DisplayId display) override { return find(display).mirrored; }
  std::string screenName(DisplayId display) override { return find(display).descriptor.name; }
  std::optional<int> detachFromMirrorSet(DisplayId display) override;
  int selectMode(DisplayId display, const DisplayMode& mode) override;
  std::optional<int> move(DisplayId display, Point origin) override;
  void rememberPlaces(std::map<std::string, Rect> remembered) override {
    places = std::move(remembered);
  }
  bool isPlacedByUser(DisplayId display) override { return find(display).placedByUser; }
  std::unique_ptr<SoftwareDisplay> create(const SoftwareDisplayDescriptor& descriptor,
                                          const SoftwareDisplaySettings& settings) override;

  std::vector<CaptureDisplay> displays() override;
  std::unique_ptr<Activity> start(DisplayId display, const CaptureSettings& settings,
                                  CaptureHandlers handlers) override;
  std::optional<Image> render(const PixelBuffer& /*pixels*/, int width, int height) override {
    if (!rendersPreviews) return std::nullopt;
    return Image{width, height, Bytes(static_cast<std::size_t>(width * height * 4))};
  }

 private:
  class Software;
  class Stream;

  Monitor find(DisplayId display) const;
  void release(DisplayId display);
  void dropDeparted();
  void deliverFrame(const Capture& capture, std::optional<Rect> screenRect);

  const Clock& clock_;
  DisplayId lastID_ = kMain;
  /// Released displays that are still online, and when they go.
  std::map<DisplayId, Instant> departing_;
};

}  // namespace tessary
