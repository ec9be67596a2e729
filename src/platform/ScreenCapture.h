#pragma once

#include "platform/Clock.h"
#include "platform/Displays.h"
#include "platform/PixelBuffer.h"

namespace tessary {

/// A display that can be captured, with its size in points.
struct CaptureDisplay {
  DisplayId id = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct CaptureSettings {
  /// The size of the delivered pictures, to which the display is scaled. Both even.
  int width = 0;
  int height = 0;
  PixelFormat pixelFormat = PixelFormat::nv12;
  bool showsCursor = false;
  Duration minimumFrameInterval{};
  /// How many delivered pictures may be held at once before capture waits for one to be let go.
  int queueDepth = 0;
};

struct CapturedFrame {
  PixelBufferPtr pixels;
  /// When it was grabbed, on the monotonic clock.
  Instant time;
  /// The part of the global display space that it shows.
  std::optional<Rect> screenRect;
};

struct CaptureStop {
  std::string description;
  /// The user ended the capture through the system's own controls.
  bool byUser = false;
};

/// Both run on the capture's own thread, and neither after the stream has been destroyed.
struct CaptureHandlers {
  /// One frame at the start, then one whenever the display's content has changed.
  std::function<void(CapturedFrame)> onFrame;
  /// The stream ended by itself, as when its display vanished.
  std::function<void(CaptureStop)> onStop;
};

/// Any thread. Failures are std::runtime_error.
class ScreenCapture : public Interface {
 public:
  /// The main display comes first.
  virtual std::vector<CaptureDisplay> displays() = 0;
  /// Captures, following the display as it moves or changes size, until the stream is destroyed.
  virtual std::unique_ptr<Activity> start(DisplayId display, const CaptureSettings& settings,
                                          CaptureHandlers handlers) = 0;
  /// The picture scaled to `width` by `height`.
  virtual std::optional<Image> render(const PixelBuffer& pixels, int width, int height) = 0;
};

}  // namespace tessary
