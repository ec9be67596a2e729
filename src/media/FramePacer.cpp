/*
 * Decides for each captured frame whether it is encoded now, and sends what comes out. A busy
 * encoder, a busy link or the rate limiter holds a frame back, and a timer then retries with the
 * newest pixels. The generations of the capture and of the connection travel with each encode, so
 * that a late result is not sent. A keyframe request is cleared on submission and raised again if
 * that keyframe does not get through.
 */
#include "media/FramePacer.h"

#include "media/FrameEncoder.h"
#include "media/VideoLink.h"

namespace tessary {

namespace {
constexpr int maxPendingSends = 3;
constexpr auto kStillAfter = 1s;
}  // namespace

FramePacer::FramePacer(Scope scope, FrameEncoder& encoder, VideoLink& link)
    : scope_(std::move(scope)),
      encoder_(encoder),
      link_(link),
      frameRateLimiter_(VideoStreamConfiguration::defaultFramesPerSecond),
      capWindowStart_(scope_.now()) {}

bool FramePacer::frameCaptured(PixelBufferPtr pixels, Instant time) {
  lastPixelBuffer_ = std::move(pixels);
  lastCaptureAt_ = scope_.now();
  ++capFrames_;
  if (!link_.carriesStream() || shouldDropFrame()) return false;
  encode(time);
  // True also covers a frame held back by the rate limiter or for want of an encoder.
  return true;
}

void FramePacer::setFrameRate(std::int64_t framesPerSecond) {
  frameRateLimiter_ = FrameRateLimiter(framesPerSecond);
}

void FramePacer::invalidate(bool discardingLastFrame) {
  ++captureGeneration_;
  setFrameRate(VideoStreamConfiguration::defaultFramesPerSecond);
  if (discardingLastFrame) lastPixelBuffer_.reset();
}

void FramePacer::linkBecameReady() {
  requestKeyframe();
  // The rate stays the same, but the new limiter has no pacing history.
  setFrameRate(frameRateLimiter_.framesPerSecond());
  dropReplayTimer_.cancel();
}

bool FramePacer::owesKeyframeOfStillScreen() const {
  return needsKeyframe_ && lastPixelBuffer_ && link_.carriesStream() &&
         scope_.now() - lastCaptureAt_ > kStillAfter;
}

void FramePacer::replayLastFrame() {
  if (!link_.carriesStream() || !lastPixelBuffer_) return;
  if (isEncoderBusy() || isLinkBusy()) return scheduleDropReplayTimer();
  encode(scope_.now());
}

std::int64_t FramePacer::takeCaptureRate() {
  const Instant now = scope_.now();
  const Duration elapsed = now - std::exchange(capWindowStart_, now);
  const std::int64_t frames = std::exchange(capFrames_, 0);
  // 120 frames over 2 s give 60. Dropped frames are counted too.
  return elapsed > Duration::zero() ? frames * 1s / elapsed : 0;
}

bool FramePacer::isEncoderBusy() const { return encoder_.pendingEncodes() > 0; }

bool FramePacer::isLinkBusy() const { return link_.pendingSends() >= maxPendingSends; }

bool FramePacer::shouldDropFrame() {
  if (!isEncoderBusy() && !isLinkBusy()) return false;
  // When both are busy, the drop is charged to the encoder.
  const auto reason = isEncoderBusy() ? &DropCounts::encoder : &DropCounts::network;
  ++(dropsThisWindow_.*reason);
  ++(dropsTotal_.*reason);
  scheduleDropReplayTimer();
  return true;
}

void FramePacer::encode(Instant time) {
  if (!encoder_.isSetUp()) return;
  if (!frameRateLimiter_.shouldSubmit(toSeconds(time.time_since_epoch()))) {
    return scheduleDropReplayTimer();
  }
  dropReplayTimer_.cancel();

  const bool forced = std::exchange(needsKeyframe_, false);
  encoder_.submit(lastPixelBuffer_, time, forced,
                  [this, forced, capture = captureGeneration_,
                   connection = link_.connectionGeneration()](const auto& frame) {
                    if (!frame) {
                      // Nothing came out, so a request taken above is put back; |= also keeps one
                      // made in the meantime.
                      needsKeyframe_ |= forced;
                      return;
                    }
                    // The && chain stops at the first mismatch, so a stale picture does not reach
                    // sendPicture().
                    const bool sent = capture == captureGeneration_ &&
                                      connection == link_.connectionGeneration() &&
                                      link_.sendPicture(frame->payload, frame->codec);
                    // Later pictures build on this one, so without it only a keyframe will do.
                    if (!sent || (forced && !frame->isKeyframe)) requestKeyframe();
                  });
}

void FramePacer::scheduleDropReplayTimer() {
  // Rounded up so that the retry does not come before the interval has passed: 60 fps waits 17 ms.
  const auto frameInterval = std::chrono::ceil<std::chrono::milliseconds>(
      Duration(1s) / frameRateLimiter_.framesPerSecond());
  dropReplayTimer_ = scope_.after(frameInterval, [this] { replayLastFrame(); });
}

}  // namespace tessary
