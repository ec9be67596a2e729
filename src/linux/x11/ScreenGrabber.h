#pragma once

#include <xcb/damage.h>

#include <functional>

#include "linux/x11/PointerSprite.h"
#include "linux/x11/ScreenLayout.h"
#include "linux/x11/SharedSegment.h"
#include "platform/PixelBuffer.h"

namespace tessary {

/// Knows when one monitor's picture has changed, and fetches it. One thread at a time.
///
/// It has a connection to itself. So a grab holds nothing else up, and damage, layout changes and
/// pictures arrive in the order they happened: no picture is ever cut from a stale place.
class ScreenGrabber {
 public:
  /// Why this server cannot be captured.
  static std::optional<std::string> obstacle(const XConnection& x);

  /// This and the other operations throw std::runtime_error when the monitor or the server is gone.
  /// `output` names the monitor's output once any change of ours that X may already show is made.
  ScreenGrabber(const std::string& displayName, std::function<xcb_randr_output_t()> output,
                bool showsCursor);

  /// Takes in what has happened since the last call. True at first.
  bool hasChanged();
  /// Sleeps until hasChanged() may have news.
  void wait(std::optional<Duration> limit) const;
  /// BGRA, valid until the next call of any operation. None when the monitor moved meanwhile.
  std::optional<PixelBuffer> grab();
  Rect screenRect() const { return screenRect_; }
  /// Makes the thread that uses it throw. Any thread.
  void interrupt() const { x_.interrupt(); }

 private:
  /// False when the layout has changed.
  bool readEvents();
  void locateMonitor();
  PointerSprite visibleCursor() const;

  XConnection x_;
  std::function<xcb_randr_output_t()> output_;
  const bool showsCursor_;
  xcb_damage_damage_t damage_ = XCB_NONE;
  std::optional<SharedSegment> segment_;
  PixelRect area_;
  Rect screenRect_;
  bool isDamaged_ = true;
  /// The request that last emptied the damage. The grab behind it covers all earlier reports.
  std::uint32_t repairSequence_ = 0;
  PointerSprite drawnCursor_;
};

}  // namespace tessary
