#pragma once

#include <QPainter>

#include "platform/Geometry.h"
#include "receiver/stats/PerfStats.h"

namespace tessary {

/// One figure of the overlay.
struct Metric {
  enum class Style { plain, badge, frameRate };

  QString value;
  QString label;
  Style style = Style::plain;
  /// Of a badge's capsule, or else of the value.
  QColor color = Qt::white;
};

/// The figures that have been measured, in a row that wraps.
class MetricsRow {
 public:
  MetricsRow(const PerfStats& stats, Size videoSize);

  const std::vector<Metric>& content() const { return content_; }
  QSizeF sizeThatFits(double width) const;
  void draw(QPainter& painter, const QRectF& bounds) const;

 private:
  std::vector<QSizeF> itemSizes() const;

  std::vector<Metric> content_;
};

}  // namespace tessary
