#pragma once

#include <optional>

#include "platform/Clock.h"
#include "platform/PixelBuffer.h"

namespace tessary {

enum class VideoCodec { h264, hevc };

/// Every encoder works in real time, H.264 High or HEVC Main, without reordering or delay, and
/// prefers speed to quality. HEVC is offered only where hardware does it.
struct EncoderSettings {
  VideoCodec codec = VideoCodec::h264;
  int width = 0;
  int height = 0;
  /// The average, in bits a second.
  std::int64_t bitrate = 0;
  int framesPerSecond = 60;
  int maxKeyframeInterval = 0;
  Duration maxKeyframeIntervalDuration{};
  /// Keeps each single picture near its share of the bit rate.
  bool lowLatencyRateControl = false;
};

struct EncodedPicture {
  bool isKeyframe = false;
  /// A keyframe's parameter sets in order: the video (HEVC only), sequence and picture set.
  std::vector<Bytes> parameterSets;
  /// The other NAL units, each behind its length as four big-endian bytes.
  Bytes data;
};

/// Statuses are the encoder's own error numbers, 0 for success.
struct EncodeResult {
  /// Why the encoder refused the frame.
  std::int32_t submitStatus = 0;
  /// Why it gave no picture for a frame that it took.
  std::int32_t outputStatus = 0;
  std::optional<EncodedPicture> picture;
};

/// One picture in, one picture out. Calls block, and come from one thread at a time.
class VideoEncoder : public Interface {
 public:
  /// Gets ready for the first frame and answers with a status.
  virtual std::int32_t prepare() = 0;
  /// `pixels` has the encoder's size, in either format. A forced keyframe is an IDR picture.
  virtual EncodeResult encode(const PixelBufferPtr& pixels, Instant time, bool forceKeyframe) = 0;
};

struct EncoderCreation {
  std::unique_ptr<VideoEncoder> encoder;
  /// Why there is no encoder.
  std::int32_t status = 0;
};

/// Any thread; calls block.
class VideoEncoders : public Interface {
 public:
  virtual EncoderCreation create(const EncoderSettings& settings) = 0;
};

}  // namespace tessary
