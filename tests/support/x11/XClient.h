#pragma once

#include "base/layout/PixelRect.h"
#include "linux/x11/XConnection.h"
#include "support/x11/RgbImage.h"
#include "support/x11/XServer.h"

namespace tessary {

/// What a window was told of the pointer.
struct SeenInput {
  enum class Kind { press, release, motion };

  Kind kind = Kind::motion;
  /// 1 is the left button; 4 to 7 are the wheel up, down, left and right. For a motion it is 1
  /// while the left button is down, else 0.
  int button = 0;
  /// In the window.
  int x = 0;
  int y = 0;

  bool operator==(const SeenInput&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SeenInput& input);

/// Another program on the desktop. Positions are the X screen's pixels. The server has carried out
/// each call by the time it returns.
class XClient {
 public:
  explicit XClient(const XServer& server) : x_(server.name()) {}

  /// A window of one colour, without a frame and above the others.
  xcb_window_t show(const PixelRect& rect, Rgb colour);
  void repaint(xcb_window_t window, Rgb colour);
  /// Everything its windows have been told so far.
  const std::vector<SeenInput>& input();
  /// The same without motions.
  std::vector<SeenInput> buttons();

  /// Asks another program's window to close, as a window manager does when the user closes it.
  void askToClose(xcb_window_t window) const;
  void movePointer(int x, int y);
  /// Makes the desktop's pointer a square of one premultiplied colour.
  void setCursor(int side, std::uint32_t argb, int hotX = 0, int hotY = 0);

  /// Gives the output an EDID, as plugging a monitor in does. Lasts until the server next probes
  /// its outputs.
  void plugMonitorInto(const std::string& output) const;
  void unplugMonitorFrom(const std::string& output) const;
  /// Plugs a monitor into each output and turns the output off, all in one step, as a desktop does
  /// that hands the outputs to their new monitors and has yet to set those up.
  void takeOutputs(const std::vector<std::string>& outputs) const;

  RgbImage screenshot(const PixelRect& rect) const;
  Rgb pixel(int x, int y) const { return screenshot({x, y, 1, 1}).at(0, 0); }

  const XConnection& connection() const { return x_; }

 private:
  XConnection x_;
  std::vector<SeenInput> input_;
};

}  // namespace tessary
