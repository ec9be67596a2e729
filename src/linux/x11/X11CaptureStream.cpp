/*
 * Grabs the screen once it has changed, no more often than the settings allow, and hands the
 * picture to onFrame scaled and converted. The thread and the stream share one Loop, so the loop
 * can finish even when a handler has destroyed the stream. stop() raises isStopped_ and then
 * interrupts the grabber's wait. An exception before that ends the loop through onStop.
 */
#include "linux/x11/X11CaptureStream.h"

#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <pthread.h>

#include <atomic>

#include "linux/x11/CaptureScaler.h"
#include "linux/x11/FramePool.h"

namespace tessary {

namespace {
constexpr Duration kFullPoolRetryDelay = 8ms;
}

class X11CaptureStream::Loop {
 public:
  Loop(std::unique_ptr<ScreenGrabber> grabber, const CaptureSettings& settings,
       CaptureHandlers handlers)
      : grabber_(std::move(grabber)),
        settings_(settings),
        handlers_(std::move(handlers)),
        pool_(settings.pixelFormat, settings.width, settings.height, settings.queueDepth) {}

  void run() {
    pthread_setname_np(pthread_self(), "capture");
    try {
      while (!isStopped_) step();
    } catch (const std::exception& error) {
      if (!isStopped_ && handlers_.onStop) handlers_.onStop({.description = error.what()});
    }
  }

  void stop() {
    isStopped_ = true;
    grabber_->interrupt();
  }

 private:
  void step() {
    if (!grabber_->hasChanged()) return grabber_->wait(std::nullopt);
    const Instant now = SystemClock::shared().now();
    if (now < earliestGrab_) return grabber_->wait(earliestGrab_ - now);
    // Room is checked before the grab, because convert() takes a frame from the pool without
    // asking.
    if (!pool_.hasRoom()) return grabber_->wait(kFullPoolRetryDelay);

    const auto picture = grabber_->grab();
    if (!picture) return;
    // Counted from before the grab, so the time spent on a frame is part of the interval: with 16
    // ms between frames and 5 ms of work, the next wait is about 11 ms.
    earliestGrab_ = now + settings_.minimumFrameInterval;
    CapturedFrame frame{convert(*picture), now, grabber_->screenRect()};
    // A stop may have come during the grab or the conversion, and then the frame is dropped.
    if (!isStopped_) handlers_.onFrame(std::move(frame));
  }

  PixelBufferPtr convert(const PixelBuffer& picture) {
    const int width = settings_.width;
    const int height = settings_.height;
    const PixelBuffer::Plane source = scaler_.scale(picture, width, height).planes[0];
    const FramePool::Frame frame = pool_.take();
    const auto& planes = frame.pixels->planes;
    if (settings_.pixelFormat == PixelFormat::nv12) {
      libyuv::ARGBToNV12(source.data, source.stride, frame.planes[0], planes[0].stride,
                         frame.planes[1], planes[1].stride, width, height);
    } else {
      libyuv::ARGBCopy(source.data, source.stride, frame.planes[0], planes[0].stride, width,
                       height);
    }
    return frame.pixels;
  }

  std::unique_ptr<ScreenGrabber> grabber_;
  CaptureSettings settings_;
  CaptureHandlers handlers_;
  FramePool pool_;
  CaptureScaler scaler_;
  Instant earliestGrab_;
  std::atomic<bool> isStopped_ = false;
};

X11CaptureStream::X11CaptureStream(std::unique_ptr<ScreenGrabber> grabber,
                                   const CaptureSettings& settings, CaptureHandlers handlers)
    : loop_(std::make_shared<Loop>(std::move(grabber), settings, std::move(handlers))),
      thread_([loop = loop_] { loop->run(); }) {}

X11CaptureStream::~X11CaptureStream() {
  loop_->stop();
  // A handler that destroys the stream does so on this thread, which cannot join itself. The
  // thread's own pointer keeps the loop alive until run() returns.
  if (thread_.get_id() == std::this_thread::get_id()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

}  // namespace tessary
