#pragma once

#include "base/sizing/FrameRateLimiter.h"
#include "platform/PixelBuffer.h"
#include "platform/Scope.h"

namespace tessary {

class FrameEncoder;
class VideoLink;

/// Frames dropped because the encoder was busy, and because the link was.
struct DropCounts {
  std::int64_t encoder = 0;
  std::int64_t network = 0;
};

/// Takes captured frames through the encoder to the link. A frame that cannot go at once is
/// dropped, never queued; the newest is kept and tried again, so the last change always arrives.
/// Belongs to the session queue.
class FramePacer {
 public:
  FramePacer(Scope scope, FrameEncoder& encoder, VideoLink& link);

  /// False when the frame was dropped for a missing or busy link or a busy encoder.
  bool frameCaptured(PixelBufferPtr pixels, Instant time);

  /// Starts pacing afresh at this rate.
  void setFrameRate(std::int64_t framesPerSecond);
  /// Makes every frame in flight stale.
  void invalidate(bool discardingLastFrame);
  std::uint64_t captureGeneration() const { return captureGeneration_; }

  /// The request stands until a keyframe has been sent.
  void requestKeyframe() { needsKeyframe_ = true; }
  void linkBecameReady();
  /// Whether a receiver waits for a keyframe that a still screen will not bring.
  bool owesKeyframeOfStillScreen() const;
  void replayLastFrame();

  DropCounts dropsTotal() const { return dropsTotal_; }
  /// Both cover the time since they were last taken.
  DropCounts takeDropsThisWindow() { return std::exchange(dropsThisWindow_, {}); }
  std::int64_t takeCaptureRate();

 private:
  bool isEncoderBusy() const;
  bool isLinkBusy() const;
  bool shouldDropFrame();
  void encode(Instant time);
  void scheduleDropReplayTimer();

  Scope scope_;
  FrameEncoder& encoder_;
  VideoLink& link_;

  std::uint64_t captureGeneration_ = 0;
  FrameRateLimiter frameRateLimiter_;
  bool needsKeyframe_ = true;
  PixelBufferPtr lastPixelBuffer_;
  Instant lastCaptureAt_;
  Timer dropReplayTimer_;

  DropCounts dropsThisWindow_;
  DropCounts dropsTotal_;
  std::int64_t capFrames_ = 0;
  Instant capWindowStart_;
};

}  // namespace tessary
