/*
 * Checks the performance overlay from its parts up to the whole widget. The metrics row, the flow
 * layout and the bar graph are tested on plain values or an image in memory, without an
 * application. The widget test sets up an offscreen application before it creates the overlay, and
 * reuses the row's busy statistics.
 */
#include <gmock/gmock.h>

#include "support/OffscreenApplication.h"
#include "ui/overlay/BarGraph.h"
#include "ui/overlay/FlowLayout.h"
#include "ui/overlay/OverlayStyle.h"
#include "ui/overlay/PerfOverlay.h"

namespace tessary {

namespace {

std::string textOf(const MetricsRow& row) {
  QStringList items;
  for (const Metric& metric : row.content()) items << (metric.value + " " + metric.label).trimmed();
  return items.join("|").toStdString();
}

const PerfStats kBusy{.fps = 49,
                      .mbps = 12.345,
                      .stalls = 1,
                      .decodeFlushes = 2,
                      .samples = {17},
                      .e2eP50 = 0.4,
                      .e2eP95 = 31,
                      .encodeP50 = 3,
                      .rttMs = 4.6,
                      .transport = "WiFi",
                      .codec = "HEVC",
                      .hitches = 3,
                      .cursorLost = 4,
                      .macPending = 5,
                      .inputP50 = 6,
                      .capFps = 60,
                      .decodeP50 = 3.26,
                      .photonP50 = 22};

TEST(MetricsRow, ShowsOnlyWhatHasBeenMeasured) {
  EXPECT_EQ(textOf({{}, {}}),
            "—|0 FPS|0 hitches|0 ms rtt|0.0 Mbit/s|0 stalls|0 cursor/s|0 enc↓|0 net↓|0×0 res");
  // The e2eP50 of 0.4 counts as measured although it shows as 0 ms. The rtt of 4.6 rounds up to 5,
  // but the width of 1920.9 is cut to 1920.
  EXPECT_EQ(textOf({kBusy, {1920.9, 1080}}),
            "WiFi|HEVC|49 FPS|3 hitches|0 ms latency|31 ms p95|3 ms encode|3.3 ms decode|"
            "22 ms photon|6 ms input|5 ms rtt|60 Mac cap|12.3 Mbit/s|1 stalls|0 cursor/s|"
            "4 cursor lost|0 enc↓|0 net↓|5 queue|2 flushes|1920×1080 res");
  using namespace OverlayStyle;
  for (const auto& [fps, color] :
       {std::pair(27, orange), {28, yellow}, {49, yellow}, {50, green}}) {
    // Without transport and codec the FPS stand second, right after the dash.
    EXPECT_EQ(MetricsRow({.fps = fps}, {}).content().at(1).color, color) << fps;
  }
}

TEST(FlowLayout, WrapsOnlyWhatDoesNotFit) {
  // With a gap of 14 the first two take 40 + 14 + 46 = 100, just the width given. The third is
  // wider than any row and gets its own, at 7 + 20 + 8 = 35.
  const std::vector<QSizeF> items{{40, 10}, {46, 20}, {150, 5}};
  EXPECT_THAT(
      FlowLayout().placeSubviews({5, 7, 100, 0}, items),
      testing::ElementsAre(QRectF(5, 7, 40, 10), QRectF(59, 7, 46, 20), QRectF(5, 35, 150, 5)));
  // One less and the second wraps too: 10 + 8 + 20 + 8 + 5 = 51 high.
  EXPECT_EQ(FlowLayout().sizeThatFits(99, items), QSizeF(150, 51));
  EXPECT_EQ(FlowLayout().sizeThatFits(INFINITY, items), QSizeF(264, 20));
}

TEST(BarGraph, ColoursAndCapsItsBars) {
  QImage canvas(30, 70, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  // The area is as high as the ceiling, so one unit is one pixel: 25 starts at 70 - 25 = 45, and
  // 90 is capped at 60 and starts at 10.
  BarGraph{.samples = {25, 30, 90}, .ceiling = 60, .good = 25, .warn = 50}.draw(painter,
                                                                                {0, 10, 30, 60});

  using namespace OverlayStyle;
  for (const auto& [x, top, color] : {std::tuple(5, 45, green), {15, 40, yellow}, {25, 10, red}}) {
    EXPECT_EQ(canvas.pixelColor(x, top - 1).alpha(), 0) << x;
    EXPECT_NEAR(canvas.pixelColor(x, top).hue(), color.hue(), 2) << x;
  }
}

TEST(PerfOverlay, StacksItsGraphsWhenNarrowAndRedrawsOnChange) {
  const OffscreenApplication application;
  PerfOverlay overlay;
  constexpr int kNarrowestSideBySide = 454 + 2 * (16 + 8);
  EXPECT_GT(overlay.heightForWidth(kNarrowestSideBySide - 1),
            overlay.heightForWidth(kNarrowestSideBySide) + 38);

  const QImage empty = overlay.grab().toImage();
  overlay.setContent(kBusy, {});
  EXPECT_NE(overlay.grab().toImage(), empty);
}

}  // namespace

}  // namespace tessary
