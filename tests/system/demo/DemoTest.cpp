/*
 * Runs the demo script to its end with no display and an empty home, then checks its report, its
 * two screenshots and its logs, and that the home is still empty.
 */
#include <gmock/gmock.h>

#include <QImage>

#include "support/Process.h"

namespace tessary {
namespace {

// Ten samples, 20 pixels apart each way, stand for about 4000 square pixels of blue. An image that
// could not be loaded has no size and gives false.
bool showsTheBlueSquare(const QImage& image) {
  constexpr int kStep = 20;
  int blueSamples = 0;
  for (int y = 0; y < image.height(); y += kStep) {
    for (int x = 0; x < image.width(); x += kStep) {
      const QRgb pixel = image.pixel(x, y);
      // Allows for small losses of colour: (5, 118, 250) still counts.
      blueSamples += qRed(pixel) < 10 && std::abs(qGreen(pixel) - 122) < 10 && qBlue(pixel) > 245;
    }
  }
  return blueSamples >= 10;
}

TEST(Demo, RunsUnseenReportsAndLeavesTheUsersHomeAlone) {
  const TemporaryFolder home;
  Process demo({sourcePath("scripts/demo"), buildPath("")},
               {{"DISPLAY", ""}, {"HOME", home.path()}, {"XDG_CONFIG_HOME", home.path()}});

  ASSERT_EQ(demo.wait(), EXIT_SUCCESS) << demo.output();
  EXPECT_THAT(demo.output(),
              testing::ContainsRegex("frames +[1-9][0-9]*\nrate +[0-9]+ .*\nlatency +[0-9.]+ ms"));
  for (const char* screenshot : {"demo/computer.png", "demo/device.png"}) {
    EXPECT_TRUE(showsTheBlueSquare(QImage(buildPath(screenshot).c_str()))) << screenshot;
  }
  for (const char* log : {"demo/application.log", "demo/device.log"}) {
    EXPECT_THAT(readFile(buildPath(log)), testing::Not(testing::HasSubstr("Sanitizer")));
  }
  EXPECT_TRUE(is_empty(home.path()));
}

}  // namespace
}  // namespace tessary
