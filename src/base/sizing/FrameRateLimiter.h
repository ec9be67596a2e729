#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

namespace tessary {

/// Paces frames on a grid of deadlines, so that a late frame does not delay the ones after it.
class FrameRateLimiter {
 public:
  explicit FrameRateLimiter(std::int64_t framesPerSecond)
      : framesPerSecond_(std::max<std::int64_t>(framesPerSecond, 1)) {}

  std::int64_t framesPerSecond() const { return framesPerSecond_; }
  /// In seconds on the caller's clock; none before the first frame.
  std::optional<double> nextDeadline() const { return nextDeadline_; }

  bool shouldSubmit(double seconds);

 private:
  std::int64_t framesPerSecond_;
  std::optional<double> nextDeadline_;
};

}  // namespace tessary
