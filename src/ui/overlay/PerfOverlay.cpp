/*
 * Shows statistics as a row of figures above two bar graphs, on one rounded panel. setContent()
 * stores them and drops the cached pixmap; the next paintEvent() fills it through draw(), and
 * later ones just copy it while the size holds. arrange() computes the whole geometry, for
 * heightForWidth() as well as for draw(), so the height asked for is the height painted.
 */
#include "ui/overlay/PerfOverlay.h"

#include <QtMath>

#include "ui/overlay/BarGraph.h"
#include "ui/overlay/OverlayStyle.h"

namespace tessary {

namespace {

using namespace OverlayStyle;

constexpr double kOuterMargin = 8;
constexpr QMarginsF kPadding{16, 9, 16, 9};
constexpr double kCornerRadius = 12;
constexpr double kStackSpacing = 8;
constexpr double kGraphSpacing = 14;
constexpr QSizeF kBarsSize{220, 38};
constexpr double kTitleSpacing = 2;
constexpr int kTitleSize = 8;
constexpr int kPreferredWidth = 720;

// Bars, gap and title together; drawGraph() aligns the title to the bottom of this height, clear
// of the bars.
double graphHeight() {
  return kBarsSize.height() + kTitleSpacing + QFontMetrics(monospaced(kTitleSize)).height();
}

void drawGraph(QPainter& painter, QPointF origin, const BarGraph& graph, const QString& title) {
  graph.draw(painter, {origin, kBarsSize});
  painter.setFont(monospaced(kTitleSize));
  painter.setPen(faded(white, 0.5F));
  painter.drawText(QRectF(origin, QSizeF(kBarsSize.width(), graphHeight())),
                   Qt::AlignHCenter | Qt::AlignBottom, title);
}

}  // namespace

PerfOverlay::PerfOverlay(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PerfOverlay::setContent(PerfStats stats, Size videoSize) {
  stats_ = std::move(stats);
  // Reads from stats_, since the parameter has been moved from by now.
  metrics_ = MetricsRow(stats_, videoSize);
  // A null pixmap fails the size test in paintEvent(). Without this, new figures would not show
  // until the size changed.
  rendered_ = QPixmap();
  // Other figures may wrap into a different number of rows and so change the height for the same
  // width.
  updateGeometry();
  update();
}

int PerfOverlay::heightForWidth(int width) const { return qCeil(arrange(width).panel.height()); }

QSize PerfOverlay::sizeHint() const { return {kPreferredWidth, heightForWidth(kPreferredWidth)}; }

void PerfOverlay::paintEvent(QPaintEvent*) {
  // Compared in device pixels, so that a resize makes a new pixmap too.
  if (const QSize pixels = size() * devicePixelRatioF(); rendered_.size() != pixels) {
    rendered_ = QPixmap(pixels);
    // Set before the painter is opened, so that draw() can work in the widget's points at any
    // pixel ratio.
    rendered_.setDevicePixelRatio(devicePixelRatioF());
    rendered_.fill(Qt::transparent);
    QPainter painter(&rendered_);
    draw(painter);
  }
  QPainter(this).drawPixmap(0, 0, rendered_);
}

PerfOverlay::Arrangement PerfOverlay::arrange(double width) const {
  const double available = width - 2 * kOuterMargin - kPadding.left() - kPadding.right();
  const auto centred = [&](QSizeF size, double top) {
    return QRectF(QPointF(std::round((width - size.width()) / 2), top), size);
  };
  // Two graphs of 220 and a gap of 14 need 454 points. Margins and padding take 48, so the graphs
  // stand side by side from a widget width of 502, and one above the other below that.
  const bool sideBySide = available >= 2 * kBarsSize.width() + kGraphSpacing;
  // The way from the first graph to the second. Added to the size of one graph, it also gives the
  // size of the pair: 220 + 234 = 454 wide when side by side.
  const QSizeF step = sideBySide ? QSizeF(kBarsSize.width() + kGraphSpacing, 0)
                                 : QSizeF(0, graphHeight() + kStackSpacing);

  // Starting at the top padding puts the panel's upper edge at 0 once the padding is added back,
  // so the panel's height can serve as the widget's.
  const QRectF metrics = centred(metrics_.sizeThatFits(available), kPadding.top());
  const QRectF graphs =
      centred(QSizeF(kBarsSize.width(), graphHeight()) + step, metrics.bottom() + kStackSpacing);
  return {metrics.united(graphs) + kPadding, metrics, graphs.topLeft(),
          graphs.topLeft() + QPointF(step.width(), step.height())};
}

void PerfOverlay::draw(QPainter& painter) const {
  const Arrangement arrangement = arrange(width());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(faded(Qt::black, 0.55F));
  painter.drawRoundedRect(arrangement.panel, kCornerRadius, kCornerRadius);

  metrics_.draw(painter, arrangement.metrics);
  drawGraph(painter, arrangement.latencyGraph,
            {.samples = stats_.e2eSamples, .ceiling = 80, .good = 25, .warn = 40},
            "latency ms (cap→display)");
  // The line at 16.7 is the interval at 60 frames a second, 1000 ms / 60.
  drawGraph(painter, arrangement.intervalGraph,
            {.samples = stats_.samples, .ceiling = 60, .good = 25, .warn = 50, .reference = 16.7},
            "frame interval ms (line = 60 fps)");
}

}  // namespace tessary
