#pragma once

#include <algorithm>
#include <vector>

namespace tessary {

/// The value that this fraction of `values` lies below; 0 when there are none.
inline double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  const auto rank = static_cast<std::ptrdiff_t>(fraction * static_cast<double>(values.size()));
  const auto value = values.begin() + std::min(rank, std::ssize(values) - 1);
  std::ranges::nth_element(values, value);
  return *value;
}

}  // namespace tessary
