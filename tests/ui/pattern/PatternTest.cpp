/*
 * Checks the test pattern, from the arithmetic of a frame up to the windows that Qt shows on an X
 * server. The X tests create a software display, open the pattern on it, advance a manual clock
 * and compare a screenshot with the frame computed for the same moment. LateDisplays stands
 * between the windows and the desktop's display list, so that a test can hold back a move from the
 * windows while Qt already knows of it. The tests themselves read places from the desktop's own
 * list, which stays current.
 */
#include <fmt/core.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <map>

#include "linux/x11/X11Desktop.h"
#include "support/Eventually.h"
#include "support/Schedulers.h"
#include "support/Wait.h"
#include "support/x11/WindowManager.h"
#include "support/x11/XClient.h"
#include "ui/pattern/PatternView.h"
#include "ui/pattern/QtPatternWindows.h"

namespace tessary {
namespace {

TEST(PatternFrameRules, CountsMillisecondsAndSweepsTheCanvasBelowTheCounter) {
  const WallTime reference(978'307'200s);
  // Only the low digits of the whole milliseconds remain, and the 900 microseconds are dropped
  // rather than rounded up to 43.
  EXPECT_EQ(PatternFrame::at(reference + 790'000'000'042ms + 900us, {}).counter, 42);
  QRectF swept;
  for (auto time = 0ms; time < 4s; ++time) {
    swept |= PatternFrame::at(reference + time, {1920, 1080}).square;
  }
  // The union of all the squares reaches each edge of the area but never the top 100 points, which
  // belong to the counter: 100 + 980 = 1080.
  EXPECT_EQ(swept.toRect(), QRect(0, 100, 1920, 980));
}

/// The desktop's displays, but for where they are, which it gives as it was at freeze() until
/// thaw(): a display list that hears of a change after Qt does.
class LateDisplays final : public Displays {
 public:
  explicit LateDisplays(Displays& displays) : displays_(displays) {}

  // Reads the wrapped list, not this one, so a second call takes a fresh snapshot. It has to come
  // before the change that is to be hidden.
  void freeze() {
    frozen_.emplace();
    for (const DisplayId active : displays_.activeDisplays()) {
      (*frozen_)[active] = displays_.bounds(active);
    }
  }
  void thaw() { frozen_.reset(); }

  DisplayId mainDisplay() override { return displays_.mainDisplay(); }
  std::vector<DisplayId> activeDisplays() override {
    // Having a value is what marks the list as frozen. The displays then come in the order of
    // their ids, as the map keeps them.
    if (!frozen_) return displays_.activeDisplays();
    std::vector<DisplayId> active;
    for (const auto& [id, bounds] : *frozen_) active.push_back(id);
    return active;
  }
  Rect bounds(DisplayId display) override {
    if (!frozen_) return displays_.bounds(display);
    // A display that appeared after freeze() has no place yet and gets an empty rectangle.
    return frozen_->contains(display) ? frozen_->at(display) : Rect();
  }
  // From here on calls go straight through, frozen or not, so modes, names and changes are those
  // of the real desktop.
  std::optional<DisplayMode> currentMode(DisplayId display) override {
    return displays_.currentMode(display);
  }
  std::vector<DisplayMode> modes(DisplayId display) override { return displays_.modes(display); }
  std::optional<std::uint32_t> unitNumber(DisplayId display) override {
    return displays_.unitNumber(display);
  }
  bool isInMirrorSet(DisplayId display) override { return displays_.isInMirrorSet(display); }
  std::string screenName(DisplayId display) override { return displays_.screenName(display); }
  std::optional<int> detachFromMirrorSet(DisplayId display) override {
    return displays_.detachFromMirrorSet(display);
  }
  int selectMode(DisplayId display, const DisplayMode& mode) override {
    return displays_.selectMode(display, mode);
  }
  std::optional<int> move(DisplayId display, Point origin) override {
    return displays_.move(display, origin);
  }
  void rememberPlaces(std::map<std::string, Rect> places) override {
    displays_.rememberPlaces(std::move(places));
  }
  bool isPlacedByUser(DisplayId display) override { return displays_.isPlacedByUser(display); }
  std::unique_ptr<SoftwareDisplay> create(const SoftwareDisplayDescriptor& descriptor,
                                          const SoftwareDisplaySettings& settings) override {
    return displays_.create(descriptor, settings);
  }

 private:
  Displays& displays_;
  std::optional<std::map<DisplayId, Rect>> frozen_;
};

/// The pattern's windows on a desktop of this resolution.
class PatternOnX11 : public testing::TestWithParam<int> {
 protected:
  /// Of 800 by 600 points, and named as a session names its display: Qt goes by the name.
  std::unique_ptr<SoftwareDisplay> makeDisplay() {
    return desktop.displays().create({.name = "Brightweave — Pad", .maxPixelsPerAxis = 4096},
                                     {.pointsWide = 800, .pointsHigh = 600});
  }
  /// The display, as X shows it, is white but for the square where it is now.
  bool showsTheSquareAlone(DisplayId display) const {
    const Rect bounds = desktop.displays().bounds(display);
    const int width = static_cast<int>(bounds.size.width);
    const int height = static_cast<int>(bounds.size.height);
    // Without a width there is nothing to compare, and an empty picture must not pass for a
    // correct one.
    if (width == 0) return false;
    // Bounds are in points and the screenshot is in X's pixels, hence the scale on each number.
    const RgbImage picture =
        client.screenshot({static_cast<int>(bounds.minX()) * scale,
                           static_cast<int>(bounds.minY()) * scale, width * scale, height * scale});
    // Computed from the scheduler's clock, which the windows run on too, so both mean the same
    // moment.
    const QRectF square =
        PatternFrame::at(scheduler.clock().wallNow(), QSizeF(width, height)).square;
    // Starts below the counter's 100 points, whose digits are neither white nor part of the
    // square. A grid of 11 points keeps the check quick.
    for (int y = 115; y < height; y += 11) {
      for (int x = 0; x < width; x += 11) {
        const Rgb pixel = picture.at(x * scale, y * scale);
        // The edge is left unjudged, from 8 points inside to 2 outside. For a square from x = 100
        // to 200, points from 108 to 192 must be blue and those below 98 or above 202 white. A
        // trail of an earlier square fails the second check.
        if (square.adjusted(8, 8, -8, -8).contains(x, y) && pixel != Rgb{0, 0x7a, 0xff}) {
          return false;
        }
        if (!square.adjusted(-2, -2, 2, 2).contains(x, y) && pixel != Rgb{0xff, 0xff, 0xff}) {
          return false;
        }
      }
    }
    return true;
  }
  struct Move {
    std::string output;
    DisplayId display = 0;
    /// In X's pixels.
    QPoint to;
  };
  QPoint pixelsAt(const Rect& bounds) const {
    return {static_cast<int>(bounds.minX()) * scale, static_cast<int>(bounds.minY()) * scale};
  }
  /// Moves displays while the display list shows them where they were, until thaw(). Succeeds once
  /// Qt has moved their screens, or made new ones.
  testing::AssertionResult moveWhileTheDisplayListIsLate(const std::vector<Move>& moves) {
    // QPointer turns null when Qt deletes a screen, so a screen that was replaced counts as moved
    // below and is never read after its end.
    std::vector<std::pair<QPointer<QScreen>, QPoint>> screens;
    std::vector<std::string> positions;
    for (const Move& move : moves) {
      const QPoint from = pixelsAt(desktop.displays().bounds(move.display));
      for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().topLeft() == from) screens.emplace_back(screen, from);
      }
      positions.insert(positions.end(), {"--output", move.output, "--pos",
                                         fmt::format("{}x{}", move.to.x(), move.to.y())});
    }
    // Each move needs exactly one screen at its old corner. Otherwise the wait below could succeed
    // without the move having been seen.
    if (screens.size() != moves.size()) return testing::AssertionFailure() << "not on Qt's screens";
    // Frozen before X changes anything, so that the snapshot holds the old places. The list is
    // still frozen on return, and the caller has to thaw it.
    displays.freeze();
    // All moves go into one call, so that two displays can swap places in a single change.
    server.xrandr(positions);
    const bool heard = eventually([&] {
      return std::ranges::none_of(screens, [](const auto& screen) {
        return screen.first && screen.first->geometry().topLeft() == screen.second;
      });
    });
    return heard ? testing::AssertionSuccess() : testing::AssertionFailure() << "Qt did not hear";
  }
  /// The pattern moves on, and shows nothing else, for a while.
  testing::AssertionResult keepsShowingThePattern(DisplayId display) {
    for (int step = 0; step < 3; ++step) {
      scheduler.advance(500ms);
      // Painting reaches X some time after the clock has moved, so the picture is awaited rather
      // than read once.
      if (!eventually([&] { return showsTheSquareAlone(display); })) {
        return testing::AssertionFailure() << "not at step " << step;
      }
    }
    return testing::AssertionSuccess();
  }

  // The order of these members matters. The server has to run and DISPLAY has to be set before
  // QApplication connects, and the windows, declared after all they use, are destroyed before it.
  const XServer server{{.dpi = GetParam()}};
  const bool isQtsServer = qputenv("DISPLAY", server.name().c_str());
  const WindowManager windowManager{server};
  const XClient client{server};
  char program[5] = "test";
  // QApplication keeps references to the count and the arguments, so they are members declared
  // ahead of it.
  char* arguments[2] = {program, nullptr};
  int count = 1;
  const QApplication application{count, arguments};

  // Mutable because the const check of the picture asks it for bounds, which is not a const call.
  mutable X11Desktop desktop;
  ManualScheduler scheduler;
  LateDisplays displays{desktop.displays()};
  QtPatternWindows windows{scheduler.mainQueue(), displays};
  // Pixels to a point: 1 at 96 to the inch, 2 at 192.
  const int scale = GetParam() / 96;
};

TEST_P(PatternOnX11, CoversItsDisplayMovesWithoutTrailsAndGoesWithTheDisplay) {
  EXPECT_EQ(windows.open(0xdead), nullptr);
  auto display = makeDisplay();
  std::unique_ptr<Activity> window;
  // A new display may not be known to Qt yet, and open() gives null until it can place the window.
  ASSERT_TRUE(eventually([&] { return (window = windows.open(display->id())) != nullptr; }));
  ASSERT_TRUE(keepsShowingThePattern(display->id()));

  display.reset();
  // The test still holds the window's activity, so it is the loss of the display that hides it.
  EXPECT_TRUE(eventually([] { return !QApplication::topLevelWidgets().front()->isVisible(); }));
}

TEST_P(PatternOnX11, FollowsItsDisplayToASpareOutputAndToANewSize) {
  auto display = makeDisplay();
  std::unique_ptr<Activity> window;
  ASSERT_TRUE(eventually([&] { return (window = windows.open(display->id())) != nullptr; }));
  ASSERT_TRUE(keepsShowingThePattern(display->id()));

  // X takes the output, and the display goes on on a spare one.
  client.plugMonitorInto("DUMMY1");
  // Waits for the move to the spare output, since the pattern would also pass on the old one. The
  // space keeps longer output names from matching.
  ASSERT_TRUE(eventually([&] {
    return std::ranges::any_of(server.monitors(), [](const std::string& monitor) {
      return monitor.starts_with("DUMMY2 ");
    });
  }));
  EXPECT_TRUE(keepsShowingThePattern(display->id()));

  ASSERT_TRUE(display->apply({.pointsWide = 640, .pointsHigh = 480}));
  EXPECT_TRUE(keepsShowingThePattern(display->id()));
}

TEST_P(PatternOnX11, FindsItsDisplayWhereTheDisplayListHearsOfAMoveLate) {
  auto display = makeDisplay();
  std::unique_ptr<Activity> window;
  ASSERT_TRUE(eventually([&] { return (window = windows.open(display->id())) != nullptr; }));
  ASSERT_TRUE(keepsShowingThePattern(display->id()));

  // The target is in X's pixels, so 120 points down are 240 pixels at a scale of 2.
  ASSERT_TRUE(moveWhileTheDisplayListIsLate({{"DUMMY1", display->id(), {1280, 120 * scale}}}));
  displays.thaw();
  EXPECT_TRUE(keepsShowingThePattern(display->id()));
}

// Another monitor of the same size takes the display's place, and the display the other's, where
// Qt hears of it before the display list does. The other has the display's name, but for a number.
TEST_P(PatternOnX11, NeverSettlesOnTheMonitorThatTakesItsDisplaysPlace) {
  // Created first, so that it stands on DUMMY1 and the pattern's display on DUMMY2, as the moves
  // below expect.
  const auto other = makeDisplay();
  auto display = makeDisplay();
  std::unique_ptr<Activity> window;
  ASSERT_TRUE(eventually([&] { return (window = windows.open(display->id())) != nullptr; }));
  ASSERT_TRUE(keepsShowingThePattern(display->id()));
  const QPoint ours = pixelsAt(desktop.displays().bounds(display->id()));
  const QPoint theirs = pixelsAt(desktop.displays().bounds(other->id()));
  // With equal sizes, the size cannot tell the two monitors apart.
  ASSERT_EQ(desktop.displays().bounds(display->id()).size,
            desktop.displays().bounds(other->id()).size);

  ASSERT_TRUE(moveWhileTheDisplayListIsLate(
      {{"DUMMY2", display->id(), theirs}, {"DUMMY1", other->id(), ours}}));
  // Gives the windows 3.6 seconds of their clock, in steps, with Qt's events handled after each,
  // to settle wrongly if they would.
  for (int tries = 0; tries < 12; ++tries) {
    scheduler.advance(300ms);
    QCoreApplication::processEvents();
  }
  // Looks at where the other monitor really is now, while the windows still get the old places.
  EXPECT_FALSE(showsTheSquareAlone(other->id()));
  displays.thaw();
  EXPECT_TRUE(keepsShowingThePattern(display->id()));
}

INSTANTIATE_TEST_SUITE_P(Scales, PatternOnX11, testing::Values(96, 192));

}  // namespace
}  // namespace tessary
