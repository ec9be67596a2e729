#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include "linux/x11/X11Desktop.h"
#include "support/Eventually.h"
#include "support/Schedulers.h"
#include "support/Wait.h"
#include "support/x11/WindowManager.h"
#include "ui/pattern/PatternView.h"
#include "ui/pattern/QtPatternWindows.h"

namespace tessary {
namespace {

TEST(PatternFrameRules, CountsMillisecondsAndSweepsTheCanvasBelowTheCounter) {
  const WallTime reference(978'307'200s);
  EXPECT_EQ(PatternFrame::at(reference + 790'000'000'042ms + 900us, {}).counter, 42);
  QRectF swept;
  for (auto time = 0ms; time < 4s; ++time) {
    swept |= PatternFrame::at(reference + time, {1920, 1080}).square;
  }
  EXPECT_EQ(swept.toRect(), QRect(0, 100, 1920, 980));
}

/// By the desktop's resolution.
class PatternOnX11 : public testing::TestWithParam<int> {};

TEST_P(PatternOnX11, CoversItsDisplayMovesWithoutTrailsAndGoesWithTheDisplay) {
  const XServer server({.dpi = GetParam()});
  qputenv("DISPLAY", server.name().c_str());
  const WindowManager windowManager(server);
  char program[] = "test";
  char* arguments[] = {program, nullptr};
  int count = 1;
  const QApplication application(count, arguments);

  X11Desktop desktop;
  ManualScheduler scheduler;
  QtPatternWindows windows(scheduler.mainQueue(), desktop.displays());
  EXPECT_EQ(windows.open(0xdead), nullptr);
  auto display = desktop.displays().create({.name = "Pad", .maxPixelsPerAxis = 4096}, {800, 600});
  std::unique_ptr<Activity> window;
  ASSERT_TRUE(eventually([&] { return (window = windows.open(display->id())) != nullptr; }));

  const int scale = GetParam() / 96;
  const auto showsTheSquareAlone = [&] {
    const QImage picture = QGuiApplication::screens().back()->grabWindow(0).toImage();
    const QRectF square = PatternFrame::at(scheduler.clock().wallNow(), {800, 600}).square;
    for (int y = 115; y < 600; y += 11) {
      for (int x = 0; x < 800; x += 11) {
        const QRgb pixel = picture.pixel(x * scale, y * scale) & RGB_MASK;
        if (square.adjusted(8, 8, -8, -8).contains(x, y) && pixel != 0x007aff) return false;
        if (!square.adjusted(-2, -2, 2, 2).contains(x, y) && pixel != 0xffffff) return false;
      }
    }
    return true;
  };
  for (int step = 0; step < 3; ++step) {
    scheduler.advance(500ms);
    ASSERT_TRUE(eventually(showsTheSquareAlone));
  }

  display.reset();
  EXPECT_TRUE(eventually([] { return !QApplication::topLevelWidgets().front()->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(Scales, PatternOnX11, testing::Values(96, 192));

}  // namespace
}  // namespace tessary
