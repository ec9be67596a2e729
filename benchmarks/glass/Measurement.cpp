#include "glass/Measurement.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace tessary {

Measurement Measurement::of(const FrameTimes& drawn, const FrameTimes& seen, Instant from,
                            Instant to) {
  double frames = 0;
  std::vector<double> latencies;
  for (const auto& [number, drawnAt] : drawn) {
    if (drawnAt < from || drawnAt >= to) continue;
    ++frames;
    if (seen.contains(number)) latencies.push_back(1000 * toSeconds(seen.at(number) - drawnAt));
  }
  if (latencies.empty()) throw std::runtime_error("no frame was shown");
  std::ranges::sort(latencies);
  const auto shown = static_cast<double>(latencies.size());
  return {.p50 = latencies[latencies.size() / 2],
          .p95 = latencies[latencies.size() * 95 / 100],
          .shareShown = shown / frames,
          .framesPerSecond = shown / toSeconds(to - from)};
}

}  // namespace tessary
