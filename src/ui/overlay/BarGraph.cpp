/*
 * Spreads the samples over the whole frame, whatever their number, and then lays the optional
 * reference line over the bars. Without samples it draws nothing, not even the line.
 */
#include "ui/overlay/BarGraph.h"

#include "ui/overlay/OverlayStyle.h"

namespace tessary {

namespace {
constexpr double kHairline = 0.5;
}  // namespace

void BarGraph::draw(QPainter& painter, const QRectF& frame) const {
  using namespace OverlayStyle;
  if (samples.empty()) return;

  const double pitch = frame.width() / static_cast<double>(samples.size());
  // Leaves half a point between bars where there is room: 110 samples in 220 points are 2 apart
  // and 1.5 wide. Crowded bars keep half a point of width.
  const double width = std::max(pitch - kHairline, kHairline);
  double left = frame.left();
  for (const double value : samples) {
    // A value above the ceiling is cut to the full height, but its colour still comes from the
    // uncut value.
    const double height = frame.height() * std::min(value / ceiling, 1.0);
    const QColor color = value <= good ? green : value <= warn ? yellow : red;
    painter.fillRect(QRectF(left, frame.bottom() - height, width, height), faded(color, 0.85F));
    left += pitch;
  }
  if (reference) {
    // Not clamped like the bars, so a reference above the ceiling would land outside the frame.
    const double y = frame.bottom() - frame.height() * *reference / ceiling;
    painter.setPen(QPen(faded(white, 0.35F), kHairline));
    painter.drawLine(QLineF(frame.left(), y, frame.right(), y));
  }
}

}  // namespace tessary
