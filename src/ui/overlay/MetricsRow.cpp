/*
 * Picks the statistics worth showing, turns them into finished texts and colours, and paints them
 * as a wrapping row. The constructor does all the choosing, so new statistics need a new
 * MetricsRow. sizeThatFits() and draw() both measure through itemSizes() and place through
 * FlowLayout, and therefore wrap alike when given the same width. Measuring and painting also
 * share valueFont() and labelFont(), which keeps each text within its frame.
 */
#include "ui/overlay/MetricsRow.h"

#include <cmath>

#include "ui/overlay/FlowLayout.h"
#include "ui/overlay/OverlayStyle.h"

namespace tessary {

namespace {

using namespace OverlayStyle;
using enum Metric::Style;

constexpr QMarginsF kBadgePadding{8, 3, 8, 3};
constexpr double kLabelSpacing = 1;

QFont valueFont(const Metric& metric) {
  if (metric.style == badge) return monospaced(12, QFont::Bold);
  return metric.style == frameRate ? monospaced(22, QFont::Bold) : monospaced(13, QFont::DemiBold);
}

QFont labelFont(const Metric& metric) {
  return monospaced(8, metric.style == frameRate ? QFont::DemiBold : QFont::Normal);
}

/// Whole points, so that adding widths up gives the same rows wherever it is done.
QSizeF textSize(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  return {std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height())};
}

QSizeF sizeOf(const Metric& metric) {
  const QSizeF value = textSize(valueFont(metric), metric.value);
  // A badge has no label, only padding: a value of 40 by 15 becomes a capsule of 56 by 21.
  if (metric.style == badge) return value.grownBy(kBadgePadding);
  const QSizeF label = textSize(labelFont(metric), metric.label);
  // As wide as the wider of the two texts. drawMetric() puts the value at the top and the label at
  // the bottom, which leaves kLabelSpacing between them.
  return {std::max(value.width(), label.width()), value.height() + kLabelSpacing + label.height()};
}

void drawMetric(QPainter& painter, const QRectF& frame, const Metric& metric) {
  painter.setFont(valueFont(metric));
  if (metric.style == badge) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(metric.color);
    // A radius of half the height makes the ends half circles.
    painter.drawRoundedRect(frame, frame.height() / 2, frame.height() / 2);
    painter.setPen(white);
    painter.drawText(frame, Qt::AlignCenter, metric.value);
    return;
  }
  painter.setPen(metric.color);
  painter.drawText(frame, Qt::AlignHCenter | Qt::AlignTop, metric.value);
  painter.setFont(labelFont(metric));
  painter.setPen(faded(white, metric.style == frameRate ? 0.6F : 0.5F));
  painter.drawText(frame, Qt::AlignHCenter | Qt::AlignBottom, metric.label);
}

// Compares whole names, capitals included; any other transport, an empty one too, is grey.
QColor transportColor(const std::string& transport) {
  if (transport == "USB" || transport == "Cable") return faded(green, 0.35F);
  return transport == "WiFi" ? faded(blue, 0.4F) : faded(grey, 0.3F);
}

// Up to 27 is orange, 28 to 49 yellow, and 50 or more green.
QColor frameRateColor(std::int64_t fps) { return fps < 28 ? orange : fps < 50 ? yellow : green; }

}  // namespace

MetricsRow::MetricsRow(const PerfStats& stats, Size videoSize) {
  const auto count = [](std::int64_t value) { return QString::number(value); };
  const auto ms = [](double value) { return QString::asprintf("%.0f ms", value); };
  // Cuts fractions off before formatting, which would round them: 1919.6 shows as 1919, not 1920.
  const QString resolution =
      QString::asprintf("%.0f×%.0f", std::trunc(videoSize.width), std::trunc(videoSize.height));
  // One flag for three figures: without a median, p95 and encode are left out as well, whatever
  // their values.
  const bool hasLatency = stats.e2eP50 > 0;

  // The order here is the order on screen. Entries marked true stay even at zero, where zero is
  // itself a reading, as with hitches; the others disappear when their value is missing or zero.
  // The texts are built for hidden entries too, so each expression must cope with any value.
  const std::pair<bool, Metric> metrics[] = {
      {true, {stats.transport.c_str(), "", badge, transportColor(stats.transport)}},
      {!stats.codec.empty(), {stats.codec.c_str(), "", badge, faded(white, 0.15F)}},
      {true, {count(stats.fps), "FPS", frameRate, frameRateColor(stats.fps)}},
      {true, {count(stats.hitches), "hitches"}},
      {hasLatency, {ms(stats.e2eP50), "latency"}},
      {hasLatency, {ms(stats.e2eP95), "p95"}},
      {hasLatency, {ms(stats.encodeP50), "encode"}},
      {stats.decodeP50 > 0, {QString::asprintf("%.1f ms", stats.decodeP50), "decode"}},
      {stats.photonP50 > 0, {ms(stats.photonP50), "photon"}},
      {stats.inputP50 > 0, {ms(stats.inputP50), "input"}},
      {true, {ms(stats.rttMs), "rtt"}},
      {stats.capFps > 0, {count(stats.capFps), "Mac cap"}},
      {true, {QString::asprintf("%.1f", stats.mbps), "Mbit/s"}},
      {true, {count(stats.stalls), "stalls"}},
      {true, {count(stats.cursorPerSec), "cursor/s"}},
      {stats.cursorLost > 0, {count(stats.cursorLost), "cursor lost"}},
      {true, {count(stats.macEncDrops), "enc↓"}},
      {true, {count(stats.macNetDrops), "net↓"}},
      {stats.macPending > 0, {count(stats.macPending), "queue"}},
      {stats.decodeFlushes > 0, {count(stats.decodeFlushes), "flushes"}},
      {true, {resolution, "res"}},
  };
  for (const auto& [isShown, metric] : metrics) {
    if (isShown) content_.push_back(metric);
  }
}

QSizeF MetricsRow::sizeThatFits(double width) const {
  return FlowLayout().sizeThatFits(width, itemSizes());
}

void MetricsRow::draw(QPainter& painter, const QRectF& bounds) const {
  const std::vector<QRectF> frames = FlowLayout().placeSubviews(bounds, itemSizes());
  // Frames come back one for each item and in the same order, so an index means the same metric in
  // both vectors.
  for (std::size_t i = 0; i < frames.size(); ++i) drawMetric(painter, frames[i], content_[i]);
}

std::vector<QSizeF> MetricsRow::itemSizes() const {
  // Given its full length first, because transform() writes through the iterator and adds no
  // elements.
  std::vector<QSizeF> sizes(content_.size());
  std::ranges::transform(content_, sizes.begin(), sizeOf);
  return sizes;
}

}  // namespace tessary
