#pragma once

#include <atomic>

#include "linux/x11/X11Displays.h"
#include "platform/Pointer.h"

namespace tessary {

/// The pointer, through a query and XFixes. Any thread. The image is fetched only after a change.
class X11Pointer final : public Pointer {
 public:
  X11Pointer(const XConnection& x, const X11Displays& displays);

  std::optional<Point> location() override;
  std::shared_ptr<const PointerImage> image() override;

  /// Takes every event of the connection.
  void notice(const xcb_generic_event_t& event);

 private:
  const XConnection& x_;
  const X11Displays& displays_;
  const bool hasSprites_;
  std::atomic<bool> isImageStale_ = true;
  std::mutex imageMutex_;
  std::shared_ptr<const PointerImage> image_;
  double imageScale_ = 0;
};

}  // namespace tessary
