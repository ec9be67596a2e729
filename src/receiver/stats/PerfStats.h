#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessary {

/// One window of a receiver's measurements. Times are in milliseconds; 0 means not measured.
struct PerfStats {
  std::int64_t fps = 0;
  double mbps = 0;
  double avgFrameMs = 0;
  double maxFrameMs = 0;
  /// Frame intervals above 50 ms.
  std::int64_t stalls = 0;
  std::int64_t decodeFlushes = 0;
  /// The newest frame intervals, oldest first.
  std::vector<double> samples;
  /// From capture to arrival.
  double e2eP50 = 0;
  double e2eP95 = 0;
  /// From capture to sending.
  double encodeP50 = 0;
  double rttMs = 0;
  std::vector<double> e2eSamples;
  std::string transport = "—";
  std::string codec;
  /// Frame intervals above one and a half times their median.
  std::int64_t hitches = 0;
  std::int64_t cursorPerSec = 0;
  std::int64_t cursorLost = 0;
  std::int64_t macDrops = 0;
  std::int64_t macEncDrops = 0;
  std::int64_t macNetDrops = 0;
  std::int64_t macPending = 0;
  double inputP50 = 0;
  double inputP95 = 0;
  std::int64_t capFps = 0;
  double decodeP50 = 0;
  /// From capture to the screen.
  double photonP50 = 0;
  double photonP95 = 0;

  bool operator==(const PerfStats&) const = default;
};

}  // namespace tessary
