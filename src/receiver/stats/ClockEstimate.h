#pragma once

#include <deque>
#include <optional>

namespace tessary {

/// How far the sender's clock is ahead of ours. The fastest recent round trip decides, because it
/// leaves the least room for error. Times are milliseconds since 1970.
class ClockEstimate {
 public:
  /// A ping left at `sentMs`, was answered at `senderMs` on the sender's clock, and is back now.
  void addSample(double sentMs, double senderMs, double nowMs);

  std::optional<double> clockOffsetMs() const;
  double lastRttMs() const { return offsetSamples_.empty() ? 0 : offsetSamples_.back().rtt; }

 private:
  struct Sample {
    double rtt;
    double offset;
  };

  std::deque<Sample> offsetSamples_;
};

}  // namespace tessary
