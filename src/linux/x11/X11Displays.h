#pragma once

#include <map>
#include <mutex>

#include "base/layout/DesktopArrangement.h"
#include "linux/x11/SoftwareOutput.h"

namespace tessary {

/// The monitors, through RandR. Any thread. Queries read a snapshot and never wait for the server,
/// but for outputOf(). Only software displays can be changed; the user's own monitors are at most
/// shifted together. Where software displays stand, `DesktopArrangement` decides, inside every
/// change: of ours, and of others once they have made theirs.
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
  void rememberPlaces(std::map<std::string, Rect> places) override;
  bool isPlacedByUser(DisplayId display) override;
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
    std::vector<DisplayId> placedByUser;
  };

  bool apply(DisplayId display, const SoftwareDisplaySettings& settings);
  void release(DisplayId display);
  /// Runs `action` on a software display and gives the result code; none for any other display.
  std::optional<int> change(DisplayId display, const std::function<bool(SoftwareOutput&)>& action);
  /// Arranges the software displays in a change that `actor` makes, on the output `shown`.
  SoftwareOutput::Arrange arrangeAround(DisplayId actor);
  void arrange(LayoutChange& change, DisplayId actor, xcb_randr_output_t shown);
  /// Where the arrangement puts each software display that `planned` shows.
  std::map<xcb_randr_output_t, PixelRect> arranged(const ScreenLayout& before,
                                                   const std::vector<ScreenLayout::Crtc>& planned,
                                                   DisplayId actor, xcb_randr_output_t shown) const;
  /// Takes a place that somebody else gave one of ours as where the user wants it.
  void acceptMovesByOthers(const ScreenLayout& layout);
  /// Arranges the displays anew after somebody else's change, when that leaves any elsewhere.
  bool rearrange(const ScreenLayout& layout);
  /// The user's monitors that are on, from the main monitor's corner.
  std::vector<PixelRect> usersMonitors(const ScreenLayout& layout) const;
  void publish();
  void publish(ScreenLayout layout);
  ScreenLayout readLayout() const;
  /// Where each display shows, so that a difference later is somebody else's move.
  void noteWhereTheyAre(const ScreenLayout& layout);
  std::shared_ptr<const Snapshot> snapshot() const;

  std::shared_ptr<const XConnection> x_;
  /// For readLayout(). Its grab waits for any other client's to end, and on `x_` would hold up the
  /// button release that a window manager's grab is waiting for.
  const XConnection reader_{x_->displayName()};
  /// Held across every change and publish(), so that no snapshot shows a change half made, and
  /// until a change is in the snapshot, so that outputOf() never names an output that X has left.
  std::mutex changeMutex_;
  SoftwareOutputs software_;
  DesktopArrangement arrangement_;
  mutable std::mutex snapshotMutex_;
  std::shared_ptr<const Snapshot> snapshot_;
};

}  // namespace tessary
