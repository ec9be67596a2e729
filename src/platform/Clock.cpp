#include "platform/Clock.h"

namespace tessary {

double Clock::uptime() const { return toSeconds(now().time_since_epoch()); }

double Clock::wallMilliseconds() const {
  const auto sinceEpoch = wallNow().time_since_epoch();
  return static_cast<double>(std::chrono::floor<std::chrono::microseconds>(sinceEpoch).count()) /
         1000;
}

const SystemClock& SystemClock::shared() {
  // Never destroyed: the log's queue reads it until the process ends.
  static const auto* const clock = new SystemClock;
  return *clock;
}

}  // namespace tessary
