/*
 * Matches two maps of times by frame number and reduces them to latency percentiles, a share and a
 * rate.
 */
#include "glass/Measurement.h"

#include <stdexcept>

#include "base/Percentile.h"

namespace tessary {

Measurement Measurement::of(const FrameTimes& drawn, const FrameTimes& seen, Instant from,
                            Instant to) {
  double frames = 0;
  std::vector<double> latencies;
  for (const auto& [number, drawnAt] : drawn) {
    // The range is half open and tests the drawing time alone, so a frame drawn just before its
    // end counts even when it shows later.
    if (drawnAt < from || drawnAt >= to) continue;
    ++frames;
    if (seen.contains(number)) latencies.push_back(1000 * toSeconds(seen.at(number) - drawnAt));
  }
  if (latencies.empty()) throw std::runtime_error("no frame was shown");
  // With 600 frames drawn and 570 of them shown in 10 s, the share is 0.95 and the rate 57.
  const auto shown = static_cast<double>(latencies.size());
  return {.p50 = percentile(latencies, 0.5),
          .p95 = percentile(latencies, 0.95),
          .shareShown = shown / frames,
          .framesPerSecond = shown / toSeconds(to - from)};
}

}  // namespace tessary
