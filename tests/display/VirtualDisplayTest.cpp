/*
 * Runs a virtual display against a fake desktop and a clock that moves only when a test advances
 * it. A test moves the display or breaks its mode by writing to the fake monitor, lets time pass,
 * and then looks at what the display put back, reported or logged. Origins and refused modes reach
 * the fixture through callbacks that append to its vectors.
 */
#include <gmock/gmock.h>

#include "display/VirtualDisplay.h"
#include "support/LogCapture.h"
#include "support/session/FakePlatform.h"

namespace tessary {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The platform is a base class, so the scheduler and the displays outlive the display held as a
// member.
class VirtualDisplayTest : public testing::Test, public FakePlatform {
 protected:
  void create(VirtualCanvasSize canvas, std::optional<Point> restoreOrigin = {}) {
    display = VirtualDisplay::create(
        scheduler.mainQueue(), displays,
        {.canvas = canvas,
         .restoreOrigin = restoreOrigin,
         .onOriginChange = [this](Point origin, Size) { reported.push_back(origin); },
         .onModeRefused = [this](VirtualCanvasSize size) { refused.push_back(size); }});
    scheduler.runUntilIdle();
  }
  // Writing through this reference moves the monitor on the desktop without a call to the display,
  // which has to notice as time passes.
  Point& origin() { return displays.newest().bounds.origin; }

  LogCapture log;
  std::shared_ptr<VirtualDisplay> display;
  std::vector<Point> reported;
  std::vector<VirtualCanvasSize> refused;
};

TEST_F(VirtualDisplayTest, IsHeldInPlaceForSixSecondsAndThenFollowsTheUser) {
  create({1000, 800}, Point{-1000, 0});
  EXPECT_EQ(origin(), (Point{-1000, 0}));
  origin() = {1920, 0};
  scheduler.advance(6s);
  EXPECT_EQ(origin(), (Point{-1000, 0}));
  EXPECT_THAT(reported, IsEmpty());

  // The hold is over, so this move counts as the user's. The empty bounds further down mimic a
  // display that is off, whose origin (0, 0) must not be reported.
  origin() = {0, 1080};
  scheduler.advance(10s);
  displays.newest().bounds = {};
  scheduler.advance(10s);
  EXPECT_THAT(reported, ElementsAre(Point{0, 1080})) << "once, and not for a display that is off";
}

TEST_F(VirtualDisplayTest, IsHeldInPlaceForSixSecondsAgainAfterAResizeMovesIt) {
  create({1000, 800}, Point{-1000, 0});
  scheduler.advance(10s);
  EXPECT_TRUE(scheduler.await(display->resize({800, 600}, Point{0, 1080}, [] { return true; })));
  std::vector<Point> origins;
  // The checks fall 3, 6 and 9 seconds after the resize: the first two moves are undone, the third
  // stands.
  for (const Point shuffled : {Point{1920, 0}, Point{1920, 0}, Point{-800, 0}}) {
    origin() = shuffled;
    scheduler.advance(3s);
    origins.push_back(origin());
  }
  EXPECT_THAT(origins, ElementsAre(Point{0, 1080}, Point{0, 1080}, Point{-800, 0}));
}

TEST_F(VirtualDisplayTest, AfterAResizeItLeavesThePlaceWhereItStoodBeforeForItsNewOne) {
  create({1000, 800}, Point{-1000, 0});
  scheduler.advance(10s);
  EXPECT_TRUE(scheduler.await(display->resize({800, 600}, Point{0, 1080}, [] { return true; })));
  // The old origin was a legitimate place before the resize. Now it must be left for the new one,
  // and not be reported as a move by the user.
  origin() = {-1000, 0};
  scheduler.advance(3s);
  EXPECT_EQ(origin(), (Point{0, 1080}));
  EXPECT_THAT(reported, IsEmpty());
}

TEST_F(VirtualDisplayTest, IsNotMovedBackToWhereTheSystemFirstKeptItWhenItGetsItsPlaceLater) {
  // The system answers any wish with (1920, 0), so the place asked for cannot be had yet.
  displays.settles = [](Point) { return Point{1920, 0}; };
  create({1000, 800}, Point{2920, 0});
  scheduler.advance(2s);
  EXPECT_EQ(origin(), (Point{1920, 0}));
  EXPECT_EQ(log.count("→ restored (2920,0)"), 1) << "not asked again while it stays there";

  // The display that its place touches has come, and the system gives it that place now.
  displays.settles = [](Point wanted) { return wanted; };
  // Arriving at the wanted place is neither undone in favour of (1920, 0) nor reported.
  origin() = {2920, 0};
  scheduler.advance(10s);
  EXPECT_EQ(origin(), (Point{2920, 0}));
  EXPECT_THAT(reported, IsEmpty());
}

TEST_F(VirtualDisplayTest, APlaceThatTheDesktopGivesItToStayInOnePieceIsNotTheUsers) {
  create({1000, 800});
  scheduler.advance(2s);
  // The desktop made this move itself, so it stays out of the reports. The first report is the
  // starting place, as there was no origin to restore.
  displays.newest().placedByUser = false;
  origin() = {0, 1080};
  scheduler.advance(10s);
  displays.newest().placedByUser = true;
  origin() = {-1000, 0};
  scheduler.advance(10s);
  EXPECT_THAT(reported, ElementsAre(Point{1920, 0}, Point{-1000, 0}));
}

TEST_F(VirtualDisplayTest, ReportsARefusedModeOnceAndProbesEveryThirtySeconds) {
  displays.refusesHiDPI = true;
  create({1000, 800, 3});
  // The mode is tried five times before it counts as refused, and at 799 ms the report is still
  // due. Scale 3 was asked for, yet the report names scale 2.
  scheduler.advance(799ms);
  EXPECT_THAT(refused, IsEmpty());
  scheduler.advance(45s);
  EXPECT_THAT(refused, ElementsAre(VirtualCanvasSize{1000, 800, 2}));
  EXPECT_EQ(log.count("macOS refused the @2x mode 1000x800 5 times (result 1001)"), 1);

  // The clock stands at about 46 s. Probes come roughly 30 and 60 s after the refusal, so at 56 s
  // the display still has its @1x mode, and at 62 s it has the doubled one.
  displays.refusesHiDPI = false;
  scheduler.advance(10s);
  EXPECT_EQ(displays.newest().mode.pixelsWide, 1000);
  scheduler.advance(6s);
  EXPECT_EQ(displays.newest().mode.pixelsWide, 2000);
}

TEST_F(VirtualDisplayTest, TheWatchdogRepairsMirroringAndAVanishedMode) {
  create({1000, 800});
  displays.newest().mirrored = true;
  // An empty mode stands for one that vanished; within two seconds the settings are applied again,
  // 1000 by 800 points at 2000 by 1600 pixels.
  displays.newest().offered = {};
  scheduler.advance(2s);
  EXPECT_FALSE(displays.newest().mirrored);
  EXPECT_EQ(displays.newest().offered, (DisplayMode{1000, 800, 2000, 1600}));
  EXPECT_TRUE(log.contains("@2x mode vanished from display 2 — re-applying settings"));
}

TEST_F(VirtualDisplayTest, ADisplayThatTheSystemEndedHasNoModeToRefuse) {
  create({1000, 800});
  scheduler.advance(10s);
  displays.terminate(display->displayID());
  // A minute gives the watchdog many rounds, in which the missing mode of an ended display must
  // not pass for a refused or vanished one.
  scheduler.advance(1min);
  EXPECT_TRUE(display->isTerminated());
  EXPECT_THAT(refused, IsEmpty());
  EXPECT_FALSE(log.contains("vanished"));
}

TEST_F(VirtualDisplayTest, ResizesWithinItsDescriptorAndMovesOnlyWhileItIsWanted) {
  create({4500, 2000});
  // The limit is fixed at creation: 4500 points at @2x make 9000 pixels. So 4501 at @2x fails and
  // leaves the canvas alone, while 9000 at @1x just fits.
  EXPECT_EQ(displays.requests.back().maxPixelsPerAxis, 9000);
  const auto resize = [&](VirtualCanvasSize size, bool wanted) {
    return scheduler.await(display->resize(size, Point{0, 1080}, [wanted] { return wanted; }));
  };
  EXPECT_FALSE(resize({4501, 2000}, true));
  EXPECT_EQ(display->canvas(), (VirtualCanvasSize{4500, 2000}));
  // The size changes even when the move is no longer wanted; just the origin stays at (1920, 0).
  EXPECT_TRUE(resize({800, 600}, false));
  EXPECT_EQ(displays.newest().bounds, (Rect{{1920, 0}, {800, 600}}));
  EXPECT_TRUE(resize({9000, 600, 1}, true));
  EXPECT_EQ(displays.newest().bounds, (Rect{{0, 1080}, {9000, 600}}));
  // Dropping the last reference takes the monitor off the desktop, which leaves the main one.
  display.reset();
  EXPECT_EQ(displays.monitors.size(), 1);
}

}  // namespace
}  // namespace tessary
