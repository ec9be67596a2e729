/*
 * Animates a square and a counter that follow from the wall clock and the canvas size alone, so
 * views of equal size show the same frame for the same time. A timer on the main queue calls
 * advance(), which stores a new PatternFrame and asks for a repaint of the areas it touches.
 * paintEvent() only draws the stored frame, so a partial repaint matches what is already on
 * screen.
 */
#include "ui/pattern/PatternView.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace tessary {

namespace {

using Seconds = std::chrono::duration<double>;

/// 2001-01-01 00:00:00 UTC.
constexpr WallTime kReferenceDate{978'307'200s};
constexpr double kSide = 140;
constexpr double kCornerRadius = 20;
constexpr int kCounterBandHeight = 100;
constexpr int kCounterMiddle = 60;
constexpr QRgb kSystemBlue = 0x007aff;

}  // namespace

PatternFrame PatternFrame::at(WallTime time, QSizeF canvas) {
  const double t = Seconds(time - kReferenceDate).count();
  // The sine is mapped to 0..1, so the square sweeps the free width: on a canvas 640 wide, x runs
  // from 0 to 500.
  const double x = (canvas.width() - kSide) * (std::sin(1.7 * t) * 0.5 + 0.5);
  // Runs from the lower edge of the counter's band to where the square touches the bottom, so the
  // square never covers the number on a canvas at least 240 high.
  const double y =
      (canvas.height() - kSide - kCounterBandHeight) * (std::cos(2.3 * t) * 0.5 + 0.5) +
      kCounterBandHeight;
  // Milliseconds, starting again at 0 after 999999, which is every 1000 seconds.
  return {{x, y, kSide, kSide}, (time - kReferenceDate) / 1ms % 1'000'000};
}

PatternView::PatternView(QueuePtr mainQueue, double framesPerSecond) : clock_(mainQueue->clock()) {
  // Tells Qt not to clear the background first; the white fill in paintEvent() must therefore
  // cover the whole exposed area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QFont font("monospace");
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(72);
  setFont(font);
  // The rate must be above zero; 50 gives a period of 20 ms.
  const auto period = std::chrono::duration_cast<Duration>(Seconds(1 / framesPerSecond));
  timer_ = Timer::every(std::move(mainQueue), Duration(), period, [this] { advance(); });
}

void PatternView::advance() {
  // Kept before frame_ is replaced, because the old place must be repainted too or the square
  // would leave a trail.
  const QRectF before = frame_.square;
  frame_ = PatternFrame::at(clock_.wallNow(), size());
  update(QRegion(counterArea()) + before.toAlignedRect() + frame_.square.toAlignedRect());
}

QRect PatternView::counterArea() const {
  // Seven digits, one more than the counter reaches, so the area keeps its size and always covers
  // the previous number.
  const QSize size = fontMetrics().size(0, "0000000");
  return {QPoint((width() - size.width()) / 2, kCounterMiddle - size.height() / 2), size};
}

// The whole view is painted again, for the canvas that it now has.
void PatternView::resizeEvent(QResizeEvent* /*event*/) {
  frame_ = PatternFrame::at(clock_.wallNow(), size());
}

void PatternView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(kSystemBlue));
  painter.drawRoundedRect(frame_.square, kCornerRadius, kCornerRadius);
  painter.setPen(Qt::black);
  painter.drawText(counterArea(), Qt::AlignCenter, QString::number(frame_.counter));
}

}  // namespace tessary
