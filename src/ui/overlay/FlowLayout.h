#pragma once

#include <QRectF>
#include <vector>

namespace tessary {

/// Lays items out from left to right, and starts a new row where the next one would not fit.
struct FlowLayout {
  double hSpacing = 14;
  double vSpacing = 8;

  /// `width` may be infinite.
  QSizeF sizeThatFits(double width, const std::vector<QSizeF>& items) const;
  std::vector<QRectF> placeSubviews(const QRectF& bounds, const std::vector<QSizeF>& items) const;
};

}  // namespace tessary
