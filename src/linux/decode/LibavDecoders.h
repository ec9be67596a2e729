#pragma once

#include "platform/VideoDecoder.h"

namespace tessary {

/// Software decoders for 8-bit 4:2:0 H.264 and HEVC that hold no picture back. Statuses are
/// libavcodec's.
class LibavDecoders final : public VideoDecoders {
 public:
  DecoderCreation create(const VideoFormat& format) override;
};

}  // namespace tessary
