#pragma once

#include <QPainter>
#include <optional>
#include <vector>

namespace tessary {

/// One bar a sample, the oldest on the left.
struct BarGraph {
  std::vector<double> samples;
  /// The value that fills the height.
  double ceiling = 1;
  /// Bars are green up to `good`, yellow up to `warn`, and red above.
  double good = 0;
  double warn = 0;
  /// The value of a horizontal line.
  std::optional<double> reference;

  void draw(QPainter& painter, const QRectF& frame) const;
};

}  // namespace tessary
