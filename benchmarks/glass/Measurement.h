#pragma once

#include "rig/FrameNumber.h"

namespace tessary {

/// What became of the frames drawn in one stretch of time.
struct Measurement {
  /// From drawing to showing, in milliseconds.
  double p50 = 0;
  double p95 = 0;
  double shareShown = 0;
  double framesPerSecond = 0;

  static Measurement of(const FrameTimes& drawn, const FrameTimes& seen, Instant from, Instant to);
};

}  // namespace tessary
