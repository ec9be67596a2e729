/*
 * Breaks a sequence of sized items into rows. placeSubviews() alone decides the rows, and
 * sizeThatFits() measures the frames it returns, so the two agree when given the same width and
 * items. The height of the bounds is not looked at.
 */
#include "ui/overlay/FlowLayout.h"

#include <algorithm>

namespace tessary {

QSizeF FlowLayout::sizeThatFits(double width, const std::vector<QSizeF>& items) const {
  QSizeF size(0, 0);
  for (const QRectF& frame : placeSubviews({0, 0, width, 0}, items)) {
    size = size.expandedTo({frame.right(), frame.bottom()});
  }
  return size;
}

std::vector<QRectF> FlowLayout::placeSubviews(const QRectF& bounds,
                                              const std::vector<QSizeF>& items) const {
  std::vector<QRectF> frames;
  QPointF next;
  double rowHeight = 0;
  for (const QSizeF& item : items) {
    // The first item of a row stays even if it is too wide, which avoids an empty row. In a width
    // of 100, an item of 60 followed by one of 30 wraps, since the second would end at 60 + 14 +
    // 30 = 104.
    if (next.x() > 0 && next.x() + item.width() > bounds.width()) {
      next = {0, next.y() + rowHeight + vSpacing};
      rowHeight = 0;
    }
    frames.emplace_back(bounds.topLeft() + next, item);
    next.rx() += item.width() + hSpacing;
    rowHeight = std::max(rowHeight, item.height());
  }
  return frames;
}

}  // namespace tessary
