#pragma once

#include "platform/DisplayLayer.h"
#include "platform/UserDefaults.h"
#include "receiver/stats/StreamStatistics.h"

namespace tessary {

/// A decoded picture, and when it was captured in milliseconds on the sender's clock.
using DecodedFrameHandler = std::function<void(DecodedPicturePtr, std::optional<double> captureMs)>;

/// Hands each sample to the display layer or, for an owner with a renderer of its own, through a
/// decoder to that owner. Receiver queue.
class PictureOutput {
 public:
  /// The user default that chooses the owner's renderer.
  static constexpr const char* kOwnRendererKey = "metalRenderer";

  PictureOutput(DisplayLayer& displayLayer, VideoDecoders& decoders, const UserDefaults& defaults,
                const Clock& clock, StreamStatistics& statistics,
                std::function<void()> requestKeyframe);

  void setOnDecodedFrame(DecodedFrameHandler handler) { onDecodedFrame_ = std::move(handler); }
  /// True when this resumed the rendering, which then needs a keyframe.
  bool setRenderingPaused(bool paused);
  void removeImage() { displayLayer_.flushAndRemoveImage(); }
  void releaseDecoder() { decompressionSession_.reset(); }

  void enqueueFrame(const VideoFormat& format, ByteView sample, FrameTiming timing);

 private:
  bool usesDecoderPath();
  void showOnLayer(const VideoFormat& format, ByteView sample);
  bool prepareDecoder(const VideoFormat& format);
  void decodeAndRender(ByteView sample, std::optional<double> captureMs);
  void noteDecodeError(const DecodeResult& result);
  void requestKeyframeIfNeeded();

  DisplayLayer& displayLayer_;
  VideoDecoders& decoders_;
  const UserDefaults& defaults_;
  const Clock& clock_;
  StreamStatistics& statistics_;
  std::function<void()> requestKeyframe_;
  DecodedFrameHandler onDecodedFrame_;
  std::unique_ptr<VideoDecoder> decompressionSession_;
  bool renderingPaused_ = false;
  bool loggedDisplayPath_ = false;
  std::int64_t decodeErrorCount_ = 0;
  std::optional<Instant> lastKeyframeRequest_;
};

}  // namespace tessary
