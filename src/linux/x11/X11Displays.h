#pragma once

#include <map>
#include <mutex>

#include "linux/x11/SoftwareOutput.h"

namespace tessary {

/// The monitors, through RandR. Any thread. Queries read a snapshot and never wait for the server,
/// but for outputOf(). Only software displays can be changed; the user's own monitors are at most
/// shifted together.
class X11Displays final : public Displays, public std::enable_shared_from_this<X11Displays> {
 public:
  /// Sweeps what killed runs have left.
  explicit X11Displays(std::shared_ptr<const XConnection> x);

  DisplayId mainDisplay() override;
  std::vector<DisplayId> activeDisplays() override;
  Rect bounds(DisplayId display) override;
  std::optional<DisplayMode> currentMode(DisplayId display) override;
  std::vector<DisplayMode> modes(DisplayId display) override;
  std::optional<std::uint32_t> unitNumber(DisplayId display) override;
  bool isInMirrorSet(DisplayId display) override;
  /// The name of the display's RandR monitor.
  std::string screenName(DisplayId display) override;
  std::optional<int> detachFromMirrorSet(DisplayId display) override;
  int selectMode(DisplayId display, const DisplayMode& mode) override;
  std::optional<int> move(DisplayId display, Point origin) override;
  std::unique_ptr<SoftwareDisplay> create(const SoftwareDisplayDescriptor& descriptor,
                                          const SoftwareDisplaySettings& settings) override;

  std::shared_ptr<const ScreenLayout> layout() const;
  /// None for an id that names no display, or one that has been released. Catches up with X first,
  /// and waits for a change that is under way: X shows a display that moves to another output there
  /// before the snapshot does, so a layout read after this call shows the display on the output
  /// that it names. Asks the server, unlike the other queries.
  xcb_randr_output_t outputOf(DisplayId display);
  /// Catches up with a change that somebody else has made.
  void refresh();
  /// Handles that are still held have no effect afterwards.
  void releaseAll();

 private:
  class Handle;
  using SoftwareOutputs = std::map<DisplayId, SoftwareOutput>;

  struct Snapshot {
    xcb_randr_output_t outputOf(DisplayId display) const;
    DisplayId idOf(xcb_randr_output_t output) const;

    ScreenLayout layout;
    SoftwareOutputs software;
  };

  bool apply(DisplayId display, const SoftwareDisplaySettings& settings);
  void release(DisplayId display);
  /// Runs `action` on a software display and gives the result code; none for any other display.
  std::optional<int> change(DisplayId display, const std::function<bool(SoftwareOutput&)>& action);
  void publish();
  void publish(ScreenLayout layout);
  ScreenLayout readLayout() const;
  /// Where each display shows, for it to come back there once it was turned off.
  void rememberPlaces(const ScreenLayout& layout);
  std::shared_ptr<const Snapshot> snapshot() const;

  std::shared_ptr<const XConnection> x_;
  /// For readLayout(). Its grab waits for any other client's to end, and on `x_` would hold up the
  /// button release that a window manager's grab is waiting for.
  const XConnection reader_{x_->displayName()};
  /// Held across every change and publish(), so that no snapshot shows a change half made, and
  /// until a change is in the snapshot, so that outputOf() never names an output that X has left.
  std::mutex changeMutex_;
  SoftwareOutputs software_;
  mutable std::mutex snapshotMutex_;
  std::shared_ptr<const Snapshot> snapshot_;
};

}  // namespace tessary
