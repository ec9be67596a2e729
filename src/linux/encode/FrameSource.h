#pragma once

#include "linux/encode/EncoderCandidate.h"
#include "linux/libav/Libav.h"

namespace tessary {

/// Turns captured pictures into the frames that one encoder takes. NV12 for an encoder that reads
/// NV12 is lent, not copied. One thread at a time; statuses are libav's.
class FrameSource {
 public:
  explicit FrameSource(EncoderCandidate::Input input) : input_(input) {}

  /// Tells a context that has its size, and is not open yet, what it will get.
  int configure(AVCodecContext& context);
  int fill(AVFrame& frame, const PixelBufferPtr& pixels);

 private:
  int makeSurfacePool(AVCodecContext& context);
  int fillInMemory(AVFrame& frame, const PixelBufferPtr& pixels);

  EncoderCandidate::Input input_;
  Libav::Buffer surfaces_;
  Libav::Frame converted_ = Libav::makeFrame();
};

}  // namespace tessary
