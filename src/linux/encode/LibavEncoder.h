#pragma once

#include "linux/encode/BitBudget.h"
#include "linux/encode/FrameSource.h"

namespace tessary {

/// One open libavcodec encoder. One thread at a time; statuses are libav's.
class LibavEncoder final : public VideoEncoder {
 public:
  static EncoderCreation open(const EncoderCandidate& candidate, const EncoderSettings& settings);

  /// Use open(), which tells whether it worked.
  LibavEncoder(const AVCodec& codec, const EncoderCandidate& candidate,
               const EncoderSettings& settings);

  /// An encoder that is open is ready.
  std::int32_t prepare() override { return 0; }
  EncodeResult encode(const PixelBufferPtr& pixels, Instant time, bool forceKeyframe) override;

 private:
  /// A failure leaves an earlier context in place.
  int openContext();
  bool isKeyframeDue(Instant time) const;
  void followBudget(Instant time, bool asKeyframe);
  int submit(const PixelBufferPtr& pixels, bool asKeyframe);

  const AVCodec& codec_;
  EncoderCandidate candidate_;
  EncoderSettings settings_;
  BitBudget budget_;
  FrameSource source_;
  Libav::Context context_;
  std::int64_t frameCount_ = 0;
  std::optional<Instant> lastKeyframeAt_;
};

}  // namespace tessary
