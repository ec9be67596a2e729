/*
 * Answers whether HEVC can be encoded at a size by creating an encoder once and remembering the
 * outcome under the width and height. General availability is the same question asked for one
 * common size.
 */
#include "media/HevcSupport.h"

#include "base/log/Log.h"
#include "base/sizing/StreamQuality.h"
#include "platform/VideoEncoder.h"

namespace tessary {

namespace {
constexpr PixelSize kCommonSize{1920, 1080};
}

bool HevcSupport::hardwareHEVCEncoder() {
  const bool available = canEncodeHEVC(kCommonSize);
  std::call_once(availabilityLogged_, [available] {
    Log::info("hardware HEVC encoder: {}", available ? "available" : "unavailable");
  });
  return available;
}

bool HevcSupport::canEncodeHEVC(PixelSize size) {
  const std::string key = fmt::format("{}x{}", size.width, size.height);
  // Held during the trial too, so a second session asking about the same size waits for the answer
  // instead of reading the provisional false.
  const std::scoped_lock lock(hevcProbeLock_);
  const auto [result, isNew] = hevcProbeResults_.try_emplace(key, false);
  if (isNew) {
    const EncoderSettings settings{.codec = VideoCodec::hevc,
                                   .width = static_cast<int>(size.width),
                                   .height = static_cast<int>(size.height),
                                   .bitrate = bitrate(StreamQuality::best)};
    result->second = encoders_.create(settings).encoder != nullptr;
    if (!result->second) Log::info("HEVC encoder unavailable at {}; using H.264", key);
  }
  return result->second;
}

}  // namespace tessary
