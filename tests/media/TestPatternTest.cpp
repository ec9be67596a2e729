/*
 * Checks, on a clock moved by hand, that a pattern's window opens once its screen is listed, and
 * that waiting ends with a log line.
 */
#include <gtest/gtest.h>

#include "media/TestPattern.h"
#include "support/LogCapture.h"
#include "support/session/FakePlatform.h"

namespace tessary {
namespace {

TEST(TestPattern, WaitsAboutThreeSecondsForItsScreen) {
  const LogCapture log;
  ManualScheduler scheduler;
  FakePatternWindows windows;
  const auto pattern = makeScoped<TestPattern>(scheduler.mainQueue(), windows);

  windows.listsScreens = false;
  pattern->show(7);
  scheduler.advance(3s);
  EXPECT_TRUE(log.contains("test pattern: screen for display 7 never appeared"));

  // An expired wait does not prevent a new one, which notices the screen within 200 ms.
  pattern->show(7);
  scheduler.advance(1s);
  windows.listsScreens = true;
  scheduler.advance(200ms);
  EXPECT_EQ(windows.openWindows, 1);
  pattern->show(7);
  EXPECT_EQ(windows.openWindows, 1);
  pattern->hide(7);
  EXPECT_EQ(windows.openWindows, 0);
}

}  // namespace
}  // namespace tessary
