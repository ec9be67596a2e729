#pragma once

#include <string>

#include "platform/VideoEncoder.h"

namespace tessary {

/// What a stream's parameter sets say about its pictures.
struct VideoFormat {
  VideoCodec codec = VideoCodec::h264;
  /// The video (HEVC only), sequence and picture set.
  std::vector<Bytes> parameterSets;
  int width = 0;
  int height = 0;

  bool operator==(const VideoFormat&) const = default;
};

enum class ColorMatrix { bt601, bt709, bt2020 };

/// A view of a decoded picture: 8-bit 4:2:0 in three planes, as the decoder left it. Its memory
/// stays valid and unchanged while a DecodedPicturePtr lives.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::array<PixelBuffer::Plane, 3> planes;
  ColorMatrix matrix = ColorMatrix::bt601;
  bool isFullRange = false;
};

using DecodedPicturePtr = std::shared_ptr<const DecodedPicture>;

/// Statuses are the decoder's own error numbers, 0 for success.
struct DecodeResult {
  /// Why the decoder refused the sample.
  std::int32_t submitStatus = 0;
  /// Why it gave no picture for a sample that it took.
  std::int32_t outputStatus = 0;
  DecodedPicturePtr picture;
};

/// One sample in, one picture out. Calls block, and come from one thread at a time.
class VideoDecoder : public Interface {
 public:
  virtual bool accepts(const VideoFormat& format) const = 0;
  /// A sample is one picture's NAL units, each behind its length as four big-endian bytes.
  virtual DecodeResult decode(ByteView sample) = 0;
};

struct DecoderCreation {
  std::unique_ptr<VideoDecoder> decoder;
  /// Why there is no decoder.
  std::int32_t status = 0;
};

/// Any thread; calls block.
class VideoDecoders : public Interface {
 public:
  virtual DecoderCreation create(const VideoFormat& format) = 0;
};

}  // namespace tessary
