/*
 * Decodes each sample with a decoder made for its format and shows the picture; a nonzero status
 * makes enqueue ignore further samples until a flush clears it.
 */
#include "linux/decode/DecodingDisplayLayer.h"

namespace tessary {

void DecodingDisplayLayer::enqueue(const VideoFormat& format, ByteView sample) {
  if (status_ != 0) return;
  if (!decoder_ || !decoder_->accepts(format)) {
    DecoderCreation creation = decoders_.create(format);
    decoder_ = std::move(creation.decoder);
    status_ = creation.status;
    if (!decoder_) return;
  }
  DecodeResult result = decoder_->decode(sample);
  // A refused sample takes precedence over a fault in the output.
  status_ = result.submitStatus != 0 ? result.submitStatus : result.outputStatus;
  if (result.picture) show_(std::move(result.picture));
}

std::optional<std::string> DecodingDisplayLayer::error() const {
  if (status_ == 0) return std::nullopt;
  return "decoder status " + std::to_string(status_);
}

void DecodingDisplayLayer::flushAndRemoveImage() {
  flush();
  decoder_.reset();
  show_(nullptr);
}

}  // namespace tessary
