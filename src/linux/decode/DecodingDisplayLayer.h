#pragma once

#include <functional>

#include "platform/DisplayLayer.h"

namespace tessary {

/// A display layer that decodes on its caller's thread and hands the pictures to a view. Nothing
/// queues up: a slow decoder slows the reading of the link, and the sender drops frames.
class DecodingDisplayLayer final : public DisplayLayer {
 public:
  /// Given null when the view is to show nothing.
  using PictureSink = std::function<void(DecodedPicturePtr)>;

  DecodingDisplayLayer(VideoDecoders& decoders, PictureSink show)
      : decoders_(decoders), show_(std::move(show)) {}

  void enqueue(const VideoFormat& format, ByteView sample) override;
  std::optional<std::string> error() const override;
  void flush() override { status_ = 0; }
  void flushAndRemoveImage() override;

 private:
  VideoDecoders& decoders_;
  PictureSink show_;
  std::unique_ptr<VideoDecoder> decoder_;
  std::int32_t status_ = 0;
};

}  // namespace tessary
