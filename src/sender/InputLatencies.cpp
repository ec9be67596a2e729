#include "sender/InputLatencies.h"

#include "base/Percentile.h"

namespace tessary {

namespace {
constexpr double kLeastPlausibleMilliseconds = -50;
constexpr double kMostPlausibleMilliseconds = 1000;
constexpr std::size_t kMaxSamples = 240;
}  // namespace

void InputLatencies::record(double latency) {
  if (latency <= kLeastPlausibleMilliseconds || latency >= kMostPlausibleMilliseconds) return;
  if (samples_.size() >= kMaxSamples) {
    samples_.erase(samples_.begin(), samples_.begin() + kMaxSamples / 2);
  }
  samples_.push_back(std::max(0.0, latency));
}

double InputLatencies::percentile(double fraction) const {
  return tessary::percentile(samples_, fraction);
}

}  // namespace tessary
