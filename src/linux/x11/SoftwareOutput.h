#pragma once

#include "linux/x11/ScreenLayout.h"
#include "platform/Displays.h"

namespace tessary {

class LayoutChange;

/// An output that one of our software displays has taken.
///
/// X keeps a monitor after its creator has died, but not a selection. So each taken output has a
/// selection owned by a window of ours, and one that has our modes but no owner was left behind.
struct SoftwareOutput {
  /// Places the software displays in a change that one of them makes, before it is made. `shown`
  /// is the output on which the change shows that one, none when it leaves.
  using Arrange = std::function<void(LayoutChange& change, xcb_randr_output_t shown)>;

  /// How the desktop names the display. X works its size in millimetres out for itself.
  struct Label {
    std::string name;
  };

  /// Takes the first spare output that accepts the settings, and shows it where `arrange` puts it.
  static std::optional<SoftwareOutput> take(const XConnection& x,
                                            const SoftwareDisplaySettings& settings, Label label,
                                            const Arrange& arrange);
  /// Releases the outputs of runs that were killed, and the monitors that name them.
  static void sweep(const XConnection& x);

  /// Goes on in the same place on another spare output, once X has given ours to a monitor or
  /// removed it. False when no spare output will have the display.
  bool moveToSpareOutput(const XConnection& x, const Arrange& arrange);

  /// Resizes it, or brings it back, where `arrange` puts it.
  bool apply(const XConnection& x, const SoftwareDisplaySettings& wanted, const Arrange& arrange);
  /// Shows it where `arrange` puts it.
  bool move(const XConnection& x, const Arrange& arrange) const;
  /// Gives the desktop a monitor of our name on `shown`, which is where the output shows and is
  /// left out while the output is off. Clients wait for the change that holds the server, so one
  /// that lights or leaves an output names the monitor inside it.
  void nameMonitorOn(const XConnection& x, xcb_randr_output_t shown);
  void release(const XConnection& x, const Arrange& arrange) const;

  /// The mode that was asked for. Its pixels are those of the stream, whatever the desktop's scale.
  DisplayMode mode() const;
  bool hasItsMode(const ScreenLayout& layout) const;

  /// Also the display's id, so that the next display on this output is not taken for this one.
  xcb_window_t owner = XCB_NONE;
  xcb_randr_output_t output = XCB_NONE;
  SoftwareDisplaySettings settings;
  /// An empty name leaves the output's own monitor to the desktop.
  Label label;
  /// The name of our monitor, once there has been one. X keeps it while the display is off, so
  /// that no other display takes it meanwhile.
  xcb_atom_t monitor = XCB_NONE;
  std::string monitorName;
  xcb_randr_output_t monitorOutput = XCB_NONE;
  /// Where it was last seen, from the main monitor's corner: a change of this that we did not
  /// make is somebody else's move.
  std::optional<PixelRect> lastSeen;
  std::function<void()> onTerminated;
};

}  // namespace tessary
