#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "linux/x11/XConnection.h"
#include "rig/FrameNumber.h"

namespace tessary {

/// Scrolls a page of text in a window at about 60 frames a second, with a number in each frame.
/// Needs a QGuiApplication for its fonts.
class Scroller {
 public:
  /// `window` may lie where there is no monitor yet.
  Scroller(const std::string& displayName, PixelRect window, int pixelsAFrame);

  void setPaused(bool paused) { paused_ = paused; }
  FrameTimes drawn() const;

 private:
  void uploadPage() const;
  void draw(std::uint32_t number);

  XConnection x_;
  const PixelRect rect_;
  const int pixelsAFrame_;
  const xcb_window_t window_;
  const xcb_gcontext_t pen_;
  const xcb_pixmap_t page_;

  std::atomic<bool> paused_ = false;
  mutable std::mutex mutex_;
  FrameTimes drawn_;
  std::jthread thread_;
};

}  // namespace tessary
