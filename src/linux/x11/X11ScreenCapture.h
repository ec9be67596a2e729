/*
 * Declares the X11 screen capture, which lists displays, starts streams and renders single
 * buffers.
 */
#pragma once

#include "linux/x11/X11Displays.h"
#include "platform/ScreenCapture.h"

namespace tessary {

/// Capture through XDamage and MIT-SHM. Any thread.
class X11ScreenCapture final : public ScreenCapture {
 public:
  X11ScreenCapture(const XConnection& x, std::shared_ptr<X11Displays> displays)
      : x_(x), displays_(std::move(displays)) {}

  std::vector<CaptureDisplay> displays() override;
  std::unique_ptr<Activity> start(DisplayId display, const CaptureSettings& settings,
                                  CaptureHandlers handlers) override;
  std::optional<Image> render(const PixelBuffer& pixels, int width, int height) override;

 private:
  // Borrowed: the connection must outlive this object.
  const XConnection& x_;
  // Shared, because the callback that start() gives to a grabber keeps a copy.
  std::shared_ptr<X11Displays> displays_;
};

}  // namespace tessary
