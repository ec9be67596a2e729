#pragma once

#include <QWidget>

#include "platform/Timer.h"

namespace tessary {

/// The test pattern at one moment.
struct PatternFrame {
  static PatternFrame at(WallTime time, QSizeF canvas);

  QRectF square;
  /// Milliseconds, from 0 to 999,999.
  std::int64_t counter = 0;
};

/// A blue square that glides over white, and a running counter. Only what moves is painted again.
/// Main thread.
class PatternView : public QWidget {
 public:
  PatternView(QueuePtr mainQueue, double framesPerSecond);

 private:
  void advance();
  QRect counterArea() const;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  const Clock& clock_;
  PatternFrame frame_;
  Timer timer_;
};

}  // namespace tessary
