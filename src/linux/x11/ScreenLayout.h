#pragma once

#include <xcb/randr.h>

#include <vector>

#include "base/layout/PixelRect.h"
#include "linux/x11/XConnection.h"
#include "platform/Geometry.h"

namespace tessary {

/// What the X screen looked like at one moment. Empty where RandR is missing or the server gone.
struct ScreenLayout {
  struct Mode {
    xcb_randr_mode_t id = XCB_NONE;
    std::string name;
  };

  /// Scans a part of the screen out to its outputs; off when it has none.
  struct Crtc {
    xcb_randr_crtc_t id = XCB_NONE;
    PixelRect rect;
    xcb_randr_mode_t mode = XCB_NONE;
    std::uint16_t rotation = XCB_RANDR_ROTATION_ROTATE_0;
    std::vector<xcb_randr_output_t> outputs;

    bool isOn() const { return !outputs.empty(); }
    bool operator==(const Crtc&) const = default;
  };

  struct Output {
    xcb_randr_output_t id = XCB_NONE;
    std::string name;
    bool isConnected = false;
    bool hasEdid = false;
    std::vector<xcb_randr_crtc_t> possibleCrtcs;

    /// A driver's output without a socket. It may call itself connected once it has been used.
    bool isVirtual() const { return name.starts_with("DUMMY") || name.starts_with("VIRTUAL"); }
    bool hasMonitor() const { return hasEdid || (isConnected && !isVirtual()); }
    /// How the modes that we make for this output are named, by which any run knows them.
    std::string softwareModePrefix() const { return "tessary-" + name + "-"; }
  };

  /// RandR 1.3, which layouts need.
  static bool isSupported(const XConnection& x) { return speaks(x, 3); }
  /// Whether the server has RandR 1.`minor` or later, and speaks it to this connection from now on.
  static bool speaks(const XConnection& x, std::uint32_t minor);
  static ScreenLayout read(const XConnection& x);
  /// Asks for the events that isChangedBy() recognises.
  static void watch(const XConnection& x);
  static bool isChangedBy(const XConnection& x, const xcb_generic_event_t& event);

  const Output* output(xcb_randr_output_t id) const;
  /// Null for an output that is off.
  const Crtc* crtcOf(xcb_randr_output_t output) const;
  /// Empty for an output that is off.
  PixelRect rectOf(xcb_randr_output_t output) const;
  std::vector<Mode> softwareModes(const Output& output) const;

  Point toPoints(int x, int y) const;
  /// In whole points.
  Rect toPoints(const PixelRect& rect) const;
  /// Not rounded, and not limited to the screen.
  Point toPixels(Point point) const;

  PixelRect screen;
  std::vector<Output> outputs;
  std::vector<Crtc> crtcs;
  std::vector<Mode> modes;
  xcb_timestamp_t configTimestamp = XCB_CURRENT_TIME;
  /// The primary monitor, or the first one that is on; a software display only as a last resort.
  xcb_randr_output_t main = XCB_NONE;
  /// Pixels to a point.
  double scale = 1;
};

}  // namespace tessary
