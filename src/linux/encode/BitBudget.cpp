#include "linux/encode/BitBudget.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessary {

namespace {

// A still screen is encoded once and never refined, so even with low latency a page of text must
// fit into the buffer.
constexpr double kLowLatencyBufferSeconds = 0.25;
constexpr double kRelaxedBufferSeconds = 1;

// A slow link also makes pauses. Were they paid for in full, its pictures would stay large and
// late.
constexpr Duration kUnpaidPause = 500ms;
constexpr double kPausePayRate = 0.125;

double bufferSeconds(const EncoderSettings& settings) {
  return settings.lowLatencyRateControl ? kLowLatencyBufferSeconds : kRelaxedBufferSeconds;
}

}  // namespace

BitBudget::BitBudget(const EncoderSettings& settings)
    : bitrate_(static_cast<double>(settings.bitrate)),
      shareBits_(bitrate_ / settings.framesPerSecond),
      bufferBits_(std::max(shareBits_, bitrate_ * bufferSeconds(settings))) {}

BitBudget::Plan BitBudget::plan(Instant time, bool isKeyframe) {
  const Duration pause = time - std::exchange(lastPictureAt_, time).value_or(time);
  const double payBits = std::max(toSeconds(pause - kUnpaidPause), 0.0) * kPausePayRate * bitrate_;
  const bool isFresh = debtBits_ > bufferBits_ / 2 && (isKeyframe || payBits >= debtBits_);
  if (isFresh) debtBits_ = 0;
  refillBits_ = isKeyframe || isFresh ? bufferBits_ : std::min(shareBits_ + payBits, bufferBits_);
  return {isFresh, std::llround(bitrate_ * refillBits_ / shareBits_)};
}

void BitBudget::spend(std::size_t bytes) {
  debtBits_ =
      std::clamp(debtBits_ + 8.0 * static_cast<double>(bytes) - refillBits_, 0.0, bufferBits_);
}

}  // namespace tessary
