/*
 * Chooses the encoder for given settings by trying the candidates of that codec in order. Each
 * candidate must first encode one small grey picture, and the outcome is kept for the life of this
 * object. Those that pass are opened with the real settings until one succeeds.
 */
#include "linux/encode/LibavEncoders.h"

#include <cstdlib>

#include "base/log/Log.h"
#include "linux/encode/LibavEncoder.h"

namespace tessary {

namespace {

/// Small, yet above every hardware encoder's minimum.
constexpr int kTrialWidth = 640;
constexpr int kTrialHeight = 384;
constexpr std::int64_t kTrialBitrate = 2'000'000;

bool allowsSoftwareHevc() {
  const char* value = std::getenv("TESSARY_SOFTWARE_HEVC");
  return value && std::string_view(value) == "1";
}

/// Encoders open that cannot encode, or that hold pictures back; only a picture tells.
std::int32_t runTrial(const EncoderCandidate& candidate) {
  // Both planes start at the same bytes, as 128 is mid-grey in luma and no colour in chroma. The
  // picture does not own them, so they are declared first and outlive the encoder.
  const Bytes grey(std::size_t{kTrialWidth} * kTrialHeight * 2, 128);
  const PixelBuffer::Plane plane{grey.data(), kTrialWidth};
  const auto pixels = std::make_shared<const PixelBuffer>(PixelFormat::nv12, kTrialWidth,
                                                          kTrialHeight, std::array{plane, plane});
  const auto [encoder, status] = LibavEncoder::open(candidate, {.codec = candidate.codec,
                                                                .width = kTrialWidth,
                                                                .height = kTrialHeight,
                                                                .bitrate = kTrialBitrate});
  if (!encoder) return status;
  const EncodeResult result = encoder->encode(pixels, {}, true);
  // A zero submitStatus means the picture was taken but no packet came, and outputStatus says why.
  if (!result.picture) return result.submitStatus != 0 ? result.submitStatus : result.outputStatus;
  // Decoding can only begin at a keyframe with its parameter sets, so an encoder that omits either
  // is rejected.
  if (!result.picture->isKeyframe || result.picture->parameterSets.empty()) {
    return AVERROR_INVALIDDATA;
  }
  Log::info("video encoder {} works", candidate.name);
  return 0;
}

}  // namespace

LibavEncoders::LibavEncoders() : LibavEncoders(EncoderCandidate::all(allowsSoftwareHevc())) {}

LibavEncoders::LibavEncoders(const std::vector<EncoderCandidate>& candidates)
    : entries_(candidates.size()) {
  for (std::size_t i = 0; i < candidates.size(); ++i) entries_[i].candidate = candidates[i];
}

EncoderCreation LibavEncoders::create(const EncoderSettings& settings) {
  // What the caller gets if no candidate has this codec.
  EncoderCreation creation{.status = AVERROR_ENCODER_NOT_FOUND};
  for (Entry& entry : entries_) {
    if (entry.candidate.codec != settings.codec) continue;
    // Concurrent callers wait here for the one trial. A candidate that failed is not tried again.
    std::call_once(entry.tried, [&] { entry.trialStatus = runTrial(entry.candidate); });
    // A candidate may pass the trial and still refuse these settings; then the next one gets its
    // turn. If none opens, the last failure is returned.
    creation = entry.trialStatus == 0 ? LibavEncoder::open(entry.candidate, settings)
                                      : EncoderCreation{.status = entry.trialStatus};
    if (creation.encoder) break;
  }
  return creation;
}

}  // namespace tessary
