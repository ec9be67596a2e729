#pragma once

#include "base/sizing/PixelSize.h"
#include "media/CaptureSourceCheck.h"
#include "platform/Scope.h"
#include "platform/ScreenCapture.h"

namespace tessary {

class FramePacer;
class UserDefaults;

/// The running capture of one display: hands its frames to the pacer, makes the preview, and
/// notices frames of the wrong display. Belongs to the session queue.
class CaptureStream {
 public:
  struct Options {
    /// The receiver draws the cursor, so the capture leaves it out.
    bool localCursor;
    bool checksSource;
  };
  struct Events {
    std::function<void(const CaptureStop&)> onStopped;
    Job onWrongDisplay;
    std::function<void(Image)> onPreview;
  };

  CaptureStream(Scope scope, Options options, ScreenCapture& capture, Displays& displays,
                UserDefaults& defaults, FramePacer& pacer, Events events);

  void start(DisplayId display, PixelSize size);
  void stop();
  bool isRunning() const { return stream_ != nullptr; }

 private:
  void frameArrived(const CapturedFrame& frame);
  bool capturingAnotherDisplay(const CapturedFrame& frame);
  void offerPreview(const PixelBuffer& pixels);

  Scope scope_;
  const Options options_;
  ScreenCapture& capture_;
  Displays& displays_;
  UserDefaults& defaults_;
  FramePacer& pacer_;
  Events events_;

  /// Silences the reports of a stream that are still on their way when it is stopped.
  std::uint64_t streamGeneration_ = 0;
  DisplayId captureDisplayID_ = 0;
  CaptureSourceCheck captureSourceCheck_;
  int wrongDisplayReattaches_ = 0;
  std::optional<Instant> lastPreviewAt_;
  std::unique_ptr<Activity> stream_;
};

}  // namespace tessary
