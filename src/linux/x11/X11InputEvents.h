#pragma once

#include "linux/uinput/PenTablet.h"
#include "linux/x11/X11Displays.h"
#include "linux/x11/XTestMouse.h"

namespace tessary {

/// Sends the pen's events to a tablet and all others to the mouse. Any thread.
///
/// The tablet is made when a pen first shows up. The pen is a mouse until this X server has taken
/// the tablet on, which takes a moment, and which a server without real devices never does.
class X11InputEvents final : public InputEvents {
 public:
  X11InputEvents(const XConnection& x, const X11Displays& displays)
      : x_(x), displays_(displays), mouse_(x) {}

  void post(const MouseEvent& event) override;
  void post(const ScrollEvent& event) override;
  void post(const ProximityEvent& event) override;

  // X has no such settings: each program counts its clicks itself.
  Duration doubleClickInterval() override { return 400ms; }
  std::optional<double> doubleClickDistance() override { return std::nullopt; }

 private:
  PenTablet* tabletFor(const TabletIdentity& identity);

  const XConnection& x_;
  const X11Displays& displays_;
  std::mutex mutex_;
  XTestMouse mouse_;
  bool hasTriedTablet_ = false;
  bool isTabletAttached_ = false;
  std::optional<PenTablet> tablet_;
};

}  // namespace tessary
