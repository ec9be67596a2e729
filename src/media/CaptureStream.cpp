/*
 * Runs one screen capture at a time and handles its reports on the session queue. Each frame first
 * passes the wrong-display check, then goes to the pacer, and one that the pacer accepts may also
 * be rendered as a small preview. A generation number ties each callback to the stream it was made
 * for, and both starting and stopping change that number.
 */
#include "media/CaptureStream.h"

#include <algorithm>

#include "base/log/Log.h"
#include "media/FramePacer.h"
#include "platform/UserDefaults.h"

namespace tessary {

namespace {

constexpr Duration kMinimumFrameInterval = Duration(1s) / 120;
constexpr int kQueueDepth = 8;
constexpr int maxWrongDisplayReattaches = 3;
constexpr auto kPreviewInterval = 1s;
constexpr int kMaxPreviewWidthPixels = 600;

std::string describe(const Rect& rect) {
  return fmt::format("({}, {}, {}, {})", rect.minX(), rect.minY(), rect.size.width,
                     rect.size.height);
}

}  // namespace

CaptureStream::CaptureStream(Scope scope, Options options, ScreenCapture& capture,
                             Displays& displays, UserDefaults& defaults, FramePacer& pacer,
                             Events events)
    : scope_(std::move(scope)),
      options_(options),
      capture_(capture),
      displays_(displays),
      defaults_(defaults),
      pacer_(pacer),
      events_(std::move(events)) {}

void CaptureStream::start(DisplayId display, PixelSize size) {
  stop();
  const CaptureSettings settings{
      .width = static_cast<int>(size.width),
      .height = static_cast<int>(size.height),
      .pixelFormat = defaults_.text("pixfmt") == "bgra" ? PixelFormat::bgra : PixelFormat::nv12,
      .showsCursor = !options_.localCursor,
      .minimumFrameInterval = kMinimumFrameInterval,
      .queueDepth = kQueueDepth};
  // The callback keeps the generation of its own stream. A frame that was still on its way when
  // stop() ran compares unequal and is dropped, even if a new stream has started since.
  const auto onFrame = [this, generation = streamGeneration_](const CapturedFrame& frame) {
    if (generation == streamGeneration_) frameArrived(frame);
  };
  const auto onStop = [this, generation = streamGeneration_](const CaptureStop& reason) {
    if (generation == streamGeneration_) events_.onStopped(reason);
  };
  stream_ = capture_.start(display, settings, {scope_.hop(onFrame), scope_.hop(onStop)});
  captureDisplayID_ = display;
}

void CaptureStream::stop() {
  ++streamGeneration_;
  stream_.reset();
  captureSourceCheck_ = {};
}

void CaptureStream::frameArrived(const CapturedFrame& frame) {
  // Frames that arrive while a mismatch is still within its tolerance go on to the pacer.
  if (capturingAnotherDisplay(frame)) return events_.onWrongDisplay();
  if (pacer_.frameCaptured(frame.pixels, frame.time)) offerPreview(*frame.pixels);
}

bool CaptureStream::capturingAnotherDisplay(const CapturedFrame& frame) {
  if (!options_.checksSource || !frame.screenRect ||
      wrongDisplayReattaches_ >= maxWrongDisplayReattaches) {
    return false;
  }
  const Rect expected = displays_.bounds(captureDisplayID_);
  if (!captureSourceCheck_.frame(*frame.screenRect, expected, scope_.now())) return false;

  // stop() leaves this count alone, so it spans restarts: the third report still returns true, and
  // from then on the check above ends early.
  ++wrongDisplayReattaches_;
  Log::info("capture of display {} is delivering {}, not its own {} — re-attaching capture ({}/{})",
            captureDisplayID_, describe(*frame.screenRect), describe(expected),
            wrongDisplayReattaches_, maxWrongDisplayReattaches);
  if (wrongDisplayReattaches_ == maxWrongDisplayReattaches) {
    Log::info("capture keeps landing on another display — no further checks this session");
  }
  return true;
}

void CaptureStream::offerPreview(const PixelBuffer& pixels) {
  const Instant now = scope_.now();
  if (lastPreviewAt_ && now - *lastPreviewAt_ < kPreviewInterval) return;
  // Set before rendering, so a failed render is not repeated within the second either.
  lastPreviewAt_ = now;
  const int width = std::min(pixels.width, kMaxPreviewWidthPixels);
  // Rounds up, so a very flat picture keeps at least one row. 1920x1080 becomes 600 wide and
  // (648000 + 1919) / 1920 = 338 high.
  const int height = (pixels.height * width + pixels.width - 1) / pixels.width;
  if (auto image = capture_.render(pixels, width, height)) events_.onPreview(std::move(*image));
}

}  // namespace tessary
