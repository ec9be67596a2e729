#pragma once

#include "base/log/ThrottledLog.h"
#include "base/sizing/VideoStreamConfiguration.h"
#include "platform/VideoEncoder.h"

namespace tessary {

class UserDefaults;

struct EncodedFrame {
  Bytes payload;
  std::string codec;
  bool isKeyframe = false;
};

/// A session's encoder. Belongs to the session queue, and does the encoding itself on `worker` so
/// that input and the cursor never wait for it.
class FrameEncoder {
 public:
  /// Told on the session queue; without a frame when encoding failed.
  using OutputHandler = std::function<void(const std::optional<EncodedFrame>&)>;

  /// `onKeepsFailing` is told once in each long run of failures.
  FrameEncoder(Scope scope, QueuePtr worker, VideoEncoders& encoders, UserDefaults& defaults,
               Job onKeepsFailing);

  /// Replaces the encoder. Throws SessionError.
  Task<> setupEncoder(VideoStreamConfiguration configuration, StreamQuality quality);
  void invalidate();

  bool isSetUp() const { return encoder_ != nullptr; }
  int pendingEncodes() const { return pendingEncodes_; }
  void submit(PixelBufferPtr pixels, Instant time, bool forceKeyframe, OutputHandler onOutput);

  static constexpr int kFailuresInALongRun = 30;

 private:
  void noteEncodeResult(const EncodeResult& result);

  Scope scope_;
  QueuePtr worker_;
  VideoEncoders& encoders_;
  UserDefaults& defaults_;
  Job onKeepsFailing_;

  std::shared_ptr<VideoEncoder> encoder_;
  std::string codec_;
  int pendingEncodes_ = 0;
  std::int64_t consecutiveEncodeFailures_ = 0;
  ThrottledLog<std::int32_t> encodeFailureLog_;
  ThrottledLog<std::int32_t> encodeOutputFailureLog_;
};

}  // namespace tessary
