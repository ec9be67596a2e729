#pragma once

#include <vector>

namespace tessary {

/// How long recent input took to arrive, in milliseconds.
class InputLatencies {
 public:
  /// Leaves out what can only be a difference between the two clocks.
  void record(double latency);
  /// 0 without samples.
  double percentile(double fraction) const;

 private:
  std::vector<double> samples_;
};

}  // namespace tessary
