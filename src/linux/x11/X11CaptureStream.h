#pragma once

#include <thread>

#include "linux/x11/ScreenGrabber.h"
#include "platform/ScreenCapture.h"

namespace tessary {

/// Delivers a grabber's pictures from a thread of its own. A handler may destroy it.
class X11CaptureStream final : public Activity {
 public:
  X11CaptureStream(std::unique_ptr<ScreenGrabber> grabber, const CaptureSettings& settings,
                   CaptureHandlers handlers);
  ~X11CaptureStream() override;

 private:
  class Loop;

  std::shared_ptr<Loop> loop_;
  std::thread thread_;
};

}  // namespace tessary
