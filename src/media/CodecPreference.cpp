/*
 * Starts from what the receiver's capabilities allow, given whether HEVC is usable here, and keeps
 * HEVC only if this machine can also encode the size the stream would have.
 */
#include "media/CodecPreference.h"

#include "base/sizing/VideoStreamConfiguration.h"
#include "base/wire/PhoneInfo.h"
#include "media/HevcSupport.h"

namespace tessary {

std::string CodecPreference::preferredCodec(const PhoneInfo& receiver, PixelSize source) const {
  using Stream = VideoStreamConfiguration;
  const bool allowed = support_.hardwareHEVCEncoder() && !hevcEncoderFailed_;
  std::string codec(Stream::preferredCodec(receiver.videoCaps, allowed));
  if (codec != Stream::hevcCodec) return codec;
  try {
    // The session's own quality is not known here, so the size is worked out for best quality.
    const Stream best = Stream::make(source, StreamQuality::best, codec,
                                     ReceiverLimits::of(receiver), receiver.facts().pixels());
    if (!support_.canEncodeHEVC(best.encodedSize)) codec = Stream::h264Codec;
  } catch (const Stream::SelectionError&) {
    // The stream's own selection fails in the same way and reports it.
  }
  return codec;
}

}  // namespace tessary
