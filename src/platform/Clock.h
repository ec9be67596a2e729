#pragma once

#include <chrono>

#include "platform/Interface.h"

namespace tessary {

using namespace std::chrono_literals;

using Duration = std::chrono::steady_clock::duration;
using Instant = std::chrono::steady_clock::time_point;
using WallTime = std::chrono::system_clock::time_point;

/// The one source of time. Any thread.
class Clock : public Interface {
 public:
  virtual Instant now() const = 0;
  virtual WallTime wallNow() const = 0;

  /// Seconds on the monotonic clock.
  double uptime() const;
  /// Milliseconds since 1970, the unit of every time stamp on the wire.
  double wallMilliseconds() const;
};

class SystemClock final : public Clock {
 public:
  static const SystemClock& shared();

  Instant now() const override { return std::chrono::steady_clock::now(); }
  WallTime wallNow() const override { return std::chrono::system_clock::now(); }
};

inline double toSeconds(Duration duration) {
  return std::chrono::duration<double>(duration).count();
}

inline Duration fromSeconds(double seconds) {
  return std::chrono::round<Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace tessary
