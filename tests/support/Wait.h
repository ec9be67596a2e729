#pragma once

#include <functional>
#include <thread>

#include "platform/Clock.h"

namespace tessary {

/// How long a wait for a condition lasts before its test fails. No passing test waits it out.
inline constexpr Duration kPatience = 60s;

/// Polls `condition` in real time. False when it never held.
[[nodiscard]] inline bool waitUntil(const std::function<bool()>& condition,
                                    Duration patience = kPatience) {
  const Instant deadline = SystemClock::shared().now() + patience;
  while (!condition()) {
    if (SystemClock::shared().now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

}  // namespace tessary
