#pragma once

#include <QWidget>

#include "ui/overlay/MetricsRow.h"

namespace tessary {

/// A receiver's statistics on a translucent panel, centred in the width that its host gives it.
/// It lets input through.
class PerfOverlay final : public QWidget {
 public:
  explicit PerfOverlay(QWidget* parent = nullptr);

  void setContent(PerfStats stats, Size videoSize);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 private:
  struct Arrangement {
    QRectF panel;
    QRectF metrics;
    QPointF latencyGraph;
    QPointF intervalGraph;
  };

  void paintEvent(QPaintEvent* event) override;
  Arrangement arrange(double width) const;
  void draw(QPainter& painter) const;

  PerfStats stats_;
  MetricsRow metrics_{stats_, {}};
  /// The video below is repainted sixty times for each change of the figures.
  QPixmap rendered_;
};

}  // namespace tessary
