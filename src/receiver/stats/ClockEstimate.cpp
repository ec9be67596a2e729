#include "receiver/stats/ClockEstimate.h"

#include <algorithm>

namespace tessary {

namespace {
constexpr double kMaxRoundTripMs = 2000;
constexpr std::size_t kMaxSamples = 15;
}  // namespace

void ClockEstimate::addSample(double sentMs, double senderMs, double nowMs) {
  const double rtt = nowMs - sentMs;
  if (rtt < 0 || rtt >= kMaxRoundTripMs) return;
  if (offsetSamples_.size() == kMaxSamples) offsetSamples_.pop_front();
  offsetSamples_.push_back({rtt, senderMs - (sentMs + nowMs) / 2});
}

std::optional<double> ClockEstimate::clockOffsetMs() const {
  if (offsetSamples_.empty()) return std::nullopt;
  return std::ranges::min(offsetSamples_, {}, &Sample::rtt).offset;
}

}  // namespace tessary
