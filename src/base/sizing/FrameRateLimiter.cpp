#include "base/sizing/FrameRateLimiter.h"

#include <cmath>

namespace tessary {

namespace {
/// A source at the limiter's own rate jitters around the deadlines.
constexpr double kSlackSeconds = 0.0005;
}  // namespace

bool FrameRateLimiter::shouldSubmit(double seconds) {
  if (!std::isfinite(seconds)) return true;
  const double interval = 1.0 / static_cast<double>(framesPerSecond_);
  if (!nextDeadline_) {
    nextDeadline_ = seconds + interval;
    return true;
  }
  const double lateness = seconds + kSlackSeconds - *nextDeadline_;
  if (lateness < 0) return false;
  *nextDeadline_ += interval * (std::floor(lateness / interval) + 1);
  return true;
}

}  // namespace tessary
