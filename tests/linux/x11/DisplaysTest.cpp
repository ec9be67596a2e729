/*
 * Drives virtual displays on a real X server and checks what X, the user's xrandr commands and a
 * window manager each see of them. Most tests run on the fixture's desktop, which follows X's
 * events by itself, so they poll with waitUntil after a change made from outside but check the
 * server directly after a change of ours. Sizes and places appear in two units: the server's
 * strings give pixels counted from the screen's top left corner, while bounds are points counted
 * from the main display, so they can be negative. Many tests compare the server's whole
 * configuration before and after, to show that nothing is left behind. The last tests use a second
 * process that is killed, so that its displays stay on the server for a later desktop to sweep.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "linux/x11/DesktopTest.h"
#include "linux/x11/X11Displays.h"
#include "support/x11/MonitorWatcher.h"

namespace tessary {
namespace {

using testing::ElementsAre;

constexpr auto kPrimary = "DUMMY0 1280x720+0+0";

using DisplaysTest = DesktopTest;

/// Whether a toolkit sees the output connected. Toolkits read the outputs as they stand, without
/// asking X to probe them, and leave out those that are not connected.
bool looksConnected(const XServer& server, const std::string& name) {
  // A connection of its own reads what the server holds now, not what the displays under test
  // remember. A name that is not found counts as not connected.
  const ScreenLayout layout = ScreenLayout::read(XConnection(server.name()));
  const auto output = std::ranges::find(layout.outputs, name, &ScreenLayout::Output::name);
  return output != layout.outputs.end() && output->isConnected;
}

/// What a window manager read after a change: as many bursts as there were, and the same at each.
auto atEachBurst(const std::vector<std::string>& monitors) {
  // Each() passes on an empty list, so the first matcher is what makes the test fail when no burst
  // was seen at all.
  return testing::AllOf(testing::Not(testing::IsEmpty()), testing::Each(monitors));
}

TEST_F(DisplaysTest, ThreeComeAndGoWithoutATrace) {
  // The screen is made larger than its only monitor and gets a physical size of its own, so the
  // comparison at the end also shows whether both come back.
  server.xrandr({"--fb", "1300x800", "--fbmm", "301x207"});
  const std::string before = server.configuration();

  // HiDPI doubles the pixels of the mode, not the place in X: at a desktop scale of 1 this display
  // has a 2048x1536 mode and a 1024x768 monitor.
  auto first = create(1024, 768, true);
  auto middle = create(801, 601);
  auto last = create(640, 1136);
  // Each new display starts where the last one ends: 1280 + 1024 = 2304, and 2304 + 801 = 3105.
  // The odd size must come through without being rounded.
  EXPECT_THAT(server.monitors(), ElementsAre(kPrimary, "DUMMY1 1024x768+1280+0",
                                             "DUMMY2 801x601+2304+0", "DUMMY3 640x1136+3105+0"));
  EXPECT_THAT(server.configuration(), testing::HasSubstr("tessary-DUMMY2-801x601"));
  EXPECT_THAT(server.xrandr(), testing::HasSubstr("DUMMY3 connected"));
  EXPECT_THAT(displays.activeDisplays(),
              ElementsAre(displays.mainDisplay(), first->id(), middle->id(), last->id()));
  EXPECT_EQ(displays.currentMode(first->id()), (DisplayMode{1024, 768, 2048, 1536}));
  EXPECT_THAT(displays.modes(first->id()), ElementsAre(DisplayMode{1024, 768, 2048, 1536}));
  EXPECT_NE(displays.unitNumber(first->id()), displays.unitNumber(last->id()));

  // The id is copied first, because the display is gone after the reset and the lines below ask
  // about an id that is no longer in use.
  const DisplayId released = middle->id();
  middle.reset();
  // DUMMY3 closes up into the place that was freed, from 3105 to 2304.
  EXPECT_THAT(server.monitors(),
              ElementsAre(kPrimary, "DUMMY1 1024x768+1280+0", "DUMMY3 640x1136+2304+0"));

  // The freed output is used again, but the new display goes to the right end, at 2304 + 640 =
  // 2944. The old id must not come to mean the new display on that output.
  middle = create(800, 600);
  EXPECT_THAT(server.monitors(), testing::Contains("DUMMY2 800x600+2944+0"));
  EXPECT_TRUE(displays.bounds(released).isEmpty());
  EXPECT_EQ(displays.unitNumber(released), std::nullopt);

  // The order differs from that of creation, so taking the displays down must not depend on
  // undoing the steps in reverse.
  first.reset();
  last.reset();
  middle.reset();
  EXPECT_EQ(server.configuration(), before);
}

TEST_F(DisplaysTest, ResizesInPlaceAndARefusalChangesNothing) {
  const auto first = create(1024, 768);
  const auto second = create(800, 600);
  // The first display keeps its origin and becomes 256 pixels narrower, so the second moves from
  // 2304 to 1280 + 768 = 2048.
  ASSERT_TRUE(first->apply({768, 1024}));
  EXPECT_EQ(displays.bounds(first->id()), (Rect{{1280, 0}, {768, 1024}}));
  EXPECT_THAT(server.monitors(),
              ElementsAre(kPrimary, "DUMMY1 768x1024+1280+0", "DUMMY2 800x600+2048+0"));
  const std::string resized = server.configuration();
  // The mode of the old size must go as well, or each resize would leave one more on the server.
  EXPECT_THAT(resized, testing::Not(testing::HasSubstr("1024x768")));

  // More than the video memory, more than X's coordinates, and nothing at all.
  for (const std::int64_t side : {20'000LL, 32'000LL, 1LL << 40, 0LL}) {
    // Resizing and creating are both tried with each size, and the configuration is compared after
    // both, so a mode left over from a refused attempt would show. The side of 1 << 40 does not
    // fit in 32 bits: cut down to them it would be 0.
    EXPECT_FALSE(first->apply({side, side})) << side;
    EXPECT_EQ(displays.create({}, {side, side}), nullptr) << side;
    EXPECT_EQ(server.configuration(), resized) << side;
  }
  EXPECT_EQ(displays.currentMode(first->id()), (DisplayMode{768, 1024, 768, 1024}));
}

TEST_F(DisplaysTest, MovesToAnySideWhileTheUsersMonitorsStayTogether) {
  // DUMMY1 becomes a second monitor of the user's, which is why our display lands on DUMMY2.
  server.xrandr({"--addmode", "DUMMY1", "800x600"});
  server.xrandr({"--output", "DUMMY1", "--mode", "800x600", "--pos", "1280x100"});
  const std::string before = server.configuration();
  auto display = create(640, 480);
  // The new display starts at the right edge of the rightmost monitor, 1280 + 800 = 2080, and
  // takes over that monitor's top, 100.
  EXPECT_EQ(displays.bounds(display->id()).origin, (Point{2080, 100}));

  // X's screen has no negative coordinates, so everything else shifts by 640 and 50 instead: the
  // main monitor goes to 640+50, and the user's second one from 1280+100 to 1920+150. In points
  // the main display stays at the origin and ours reads (-640, -50).
  EXPECT_EQ(displays.move(display->id(), {-640, -50}), 0);
  EXPECT_THAT(server.monitors(), ElementsAre("DUMMY0 1280x720+640+50", "DUMMY1 800x600+1920+150",
                                             "DUMMY2 640x480+0+0"));
  EXPECT_EQ(displays.bounds(display->id()).origin, (Point{-640, -50}));
  EXPECT_EQ(displays.bounds(displays.mainDisplay()), (Rect{{0, 0}, {1280, 720}}));

  // Just below the main display, whose height is 720, and just above it, by our own height of 480.
  for (const Point origin : {Point{100, 720}, Point{100, -480}}) {
    EXPECT_EQ(displays.move(display->id(), origin), 0);
    EXPECT_EQ(displays.bounds(display->id()).origin, origin);
  }
  // The main display belongs to the user: a move gives no result for it, and choosing a mode must
  // not report 0, which stands for success.
  EXPECT_EQ(displays.move(displays.mainDisplay(), {5, 5}), std::nullopt);
  EXPECT_NE(displays.selectMode(displays.mainDisplay(), {800, 600, 800, 600}), 0);

  display.reset();
  EXPECT_EQ(server.configuration(), before);
}

TEST_F(DisplaysTest, FollowsAndRepairsWhatXrandrDoes) {
  const std::string before = server.configuration();
  auto display = create(640, 480, true);
  const DisplayId id = display->id();

  server.xrandr({"--output", "DUMMY1", "--same-as", "DUMMY0"});
  // The xrandr command came from another program, so the displays learn of it through X's events.
  // Detaching puts the display back at the right of the main one.
  ASSERT_TRUE(waitUntil([&] { return displays.isInMirrorSet(id); }));
  EXPECT_EQ(displays.detachFromMirrorSet(id), 0);
  EXPECT_FALSE(displays.isInMirrorSet(id));
  EXPECT_EQ(displays.bounds(id).origin, (Point{1280, 0}));

  server.xrandr({"--output", "DUMMY1", "--mode", "800x600"});
  ASSERT_TRUE(boundsBecome(id, {{1280, 0}, {800, 600}}));
  // With a mode that the user chose, points and pixels are the same. The display's own mode stays
  // in its list, so selecting the first entry brings back 640x480 at twice the pixels.
  EXPECT_EQ(displays.currentMode(id), (DisplayMode{800, 600, 800, 600}));
  EXPECT_EQ(displays.selectMode(id, displays.modes(id).at(0)), 0);
  EXPECT_EQ(displays.currentMode(id), (DisplayMode{640, 480, 1280, 960}));

  server.xrandr({"--output", "DUMMY1", "--left-of", "DUMMY0"});
  // xrandr moves the main monitor to 640 to make room, so the display, which is at 0 in X, has an
  // origin of -640.
  ASSERT_TRUE(boundsBecome(id, {{-640, 0}, {640, 480}}));
  server.xrandr({"--output", "DUMMY1", "--off"});
  ASSERT_TRUE(boundsBecome(id, {}));
  EXPECT_EQ(displays.currentMode(id), std::nullopt);
  // Though off, its output is not free for another display.
  create(320, 240).reset();
  // Applying a mode turns the output on again, and at the left of the main monitor, where it was
  // before it went off.
  EXPECT_TRUE(display->apply({640, 480, true}));
  EXPECT_THAT(server.monitors(), ElementsAre("DUMMY0 1280x720+640+0", "DUMMY1 640x480+0+0"));

  server.xrandr({"--output", "DUMMY1", "--off"});
  // The display is destroyed while its output is off, and even then the configuration must come
  // back whole.
  display.reset();
  EXPECT_EQ(server.configuration(), before);
}

TEST_F(DisplaysTest, PointsFollowTheDesktopsScale) {
  server.setDpi(192);
  // 96 dots per inch is a scale of 1, so 192 is a scale of 2 and the main display's 1280x720
  // pixels become 640x360 points.
  ASSERT_TRUE(boundsBecome(displays.mainDisplay(), {{0, 0}, {640, 360}}));
  EXPECT_EQ(displays.currentMode(displays.mainDisplay()), (DisplayMode{640, 360, 1280, 720}));
  const auto display = create(1024, 768, true);
  EXPECT_THAT(server.monitors(), ElementsAre(kPrimary, "DUMMY1 2048x1536+1280+0"));
  // The monitor begins at pixel 1280, which is point 640. At this scale the HiDPI display takes as
  // many pixels on the screen as its mode has.
  EXPECT_EQ(displays.bounds(display->id()), (Rect{{640, 0}, {1024, 768}}));

  server.setDpi(144);
  ASSERT_TRUE(display->apply({1001, 751, true}));
  // At a scale of 1.5, pixel 1280 is 853.33 points, which shows as 853. The mode still has exactly
  // twice the points, 2002x1502, whatever the scale.
  EXPECT_EQ(displays.bounds(display->id()), (Rect{{853, 0}, {1001, 751}}));
  EXPECT_EQ(displays.currentMode(display->id()), (DisplayMode{1001, 751, 2002, 1502}));
  EXPECT_EQ(displays.move(display->id(), {-1001, 0}), 0);
  // 1001 x 1.5 = 1501.5 and 751 x 1.5 = 1126.5 are rounded up to 1502x1127. The main monitor is
  // shifted by the same 1502, so the two touch without a gap or an overlap.
  EXPECT_THAT(server.monitors(), ElementsAre("DUMMY0 1280x720+1502+0", "DUMMY1 1502x1127+0+0"));
}

TEST_F(DisplaysTest, LeavesOutputsWithAMonitorAloneAndSaysWhenNoneIsSpare) {
  // Fifteen displays use up every spare output, so the next create returns null and says why once.
  std::vector<std::unique_ptr<SoftwareDisplay>> all(15);
  for (auto& one : all) one = create(64, 64);
  EXPECT_EQ(displays.create({}, {64, 64}), nullptr);
  EXPECT_EQ(log.count("no spare video output"), 1);
  all.clear();

  client.plugMonitorInto("DUMMY1");
  // Declared before the display whose callback refers to it, so that it is destroyed after it. It
  // is atomic so that it can be polled here even if the callback runs on another thread.
  std::atomic<bool> isTerminated = false;
  const auto display = displays.create({.onTerminated = [&] { isTerminated = true; }}, {640, 480});
  // DUMMY1 shows no picture, yet it is passed over, since a monitor is plugged into it.
  EXPECT_THAT(server.monitors(), ElementsAre(kPrimary, "DUMMY2 640x480+1280+0"));

  // With no output left to move to, X's taking ends the display.
  all.resize(13);
  // Of the fifteen spare outputs one has a monitor and one has our display, so thirteen more
  // displays leave none free.
  for (auto& one : all) one = create(64, 64);
  client.plugMonitorInto("DUMMY2");
  ASSERT_TRUE(waitUntil([&] { return isTerminated.load(); }));
  // The main monitor and the thirteen small displays remain.
  EXPECT_EQ(server.monitors().size(), 14U);
  EXPECT_THAT(server.monitors(), testing::Not(testing::Contains(testing::StartsWith("DUMMY2"))));
  // The object outlives its display, and from then on it refuses a change instead of taking an
  // output again.
  EXPECT_FALSE(display->apply({640, 480}));
}

TEST_F(DisplaysTest, NamedMonitorsTellTheirSizeInMillimetres) {
  const auto pad = displays.create({.name = "Brightweave — Pad", .sizeInMillimeters = {147, 68}},
                                   {1024, 768, true});
  auto phone =
      displays.create({.name = "Brightweave — Pad", .sizeInMillimeters = {68, 147}}, {390, 844});
  // Our monitors stand in for the outputs' own; an unnamed display keeps its output's. X works the
  // millimetres out from the pixels, at 96 to the inch.
  const auto unnamed = create(320, 240);
  // 1024 pixels at 96 to the inch are 1024 x 25.4 / 96 = 270.9, hence 271 millimetres, and not the
  // 147 that were asked for. The second display of the same name gets a number after it, because X
  // tells monitors apart by name.
  EXPECT_THAT(
      server.xrandr({"--listmonitors"}),
      testing::AllOf(testing::HasSubstr("Monitors: 4"),
                     testing::HasSubstr("Brightweave — Pad 1024/271x768/203+1280+0  DUMMY1"),
                     testing::HasSubstr("Brightweave — Pad 2 390/103x844/223+2304+0  DUMMY2"),
                     testing::HasSubstr("DUMMY3 320/")));
  ASSERT_TRUE(pad->apply({768, 1024, true}));
  EXPECT_THAT(server.xrandr({"--listmonitors"}),
              testing::HasSubstr("Brightweave — Pad 768/203x1024/271+1280+0  DUMMY1"));

  phone.reset();
  EXPECT_THAT(server.xrandr({"--listmonitors"}), testing::Not(testing::HasSubstr("Pad 2")));
}

TEST_F(DisplaysTest, AWindowManagerSeesTheNamedMonitorWhereItIsAfterEachChange) {
  MonitorWatcher watcher(server);
  const std::string primary = "DUMMY0 1280x720+0+0 339x190mm";
  // The server's list gives the output and not our name. The display changes outputs during a
  // round, so the output is asked for each time instead of being assumed.
  const auto outputOf = [&] {
    const std::string shown = server.monitors().back();
    return shown.substr(0, shown.find(' '));
  };
  // The window manager reads the monitors while our change still holds the server, so each round
  // gives the race another chance.
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    auto pad =
        displays.create({.name = "Brightweave — Pad", .sizeInMillimeters = {147, 68}}, {1024, 768});
    // Each call to seen() is matched against a single change, so every step below reads its bursts
    // before the next step begins.
    EXPECT_THAT(watcher.seen(),
                atEachBurst({primary, "Brightweave — Pad 1024x768+1280+0 271x203mm"}));

    // Directly below the main monitor, whose height is 720, so that the two still touch.
    ASSERT_EQ(displays.move(pad->id(), {128, 720}), 0);
    EXPECT_THAT(watcher.seen(),
                atEachBurst({primary, "Brightweave — Pad 1024x768+128+720 271x203mm"}));

    const std::string output = outputOf();
    server.xrandr({"--output", output, "--pos", "1280x100"});
    // By now we have seen the move, and have done whatever we do about it.
    ASSERT_TRUE(waitUntil([&] { return displays.bounds(pad->id()).origin == Point{1280, 100}; }));
    ASSERT_TRUE(
        waitUntil([&] { return server.monitors().back() == output + " 1024x768+1280+100"; }));
    EXPECT_THAT(watcher.seen(),
                atEachBurst({primary, "Brightweave — Pad 1024x768+1280+100 271x203mm"}));

    ASSERT_TRUE(pad->apply({768, 1024}));
    EXPECT_THAT(watcher.seen(),
                atEachBurst({primary, "Brightweave — Pad 768x1024+1280+100 203x271mm"}));

    // Earlier rounds may have logged the same output, so the wait is for one line more than there
    // were. The space after the name keeps DUMMY1 from matching DUMMY10.
    const int moves = log.count("X took " + output + " ");
    client.plugMonitorInto(output);
    ASSERT_TRUE(waitUntil([&] { return log.count("X took " + output + " ") > moves; }));
    EXPECT_THAT(watcher.seen(),
                atEachBurst({primary, "Brightweave — Pad 768x1024+1280+100 203x271mm"}));
    // Unplugging makes the output spare again. Without it each round would use up one output, and
    // there are fifteen for twenty rounds. The bursts that it causes are read and dropped, so they
    // do not count for the next step.
    client.unplugMonitorFrom(output);
    watcher.seen();

    pad.reset();
    EXPECT_THAT(watcher.seen(), atEachBurst({primary}));
  }
}

/// The user's arrangement: the main monitor, Slate, then Pad.
class SavedPlaces : public DisplaysTest {
 protected:
  // The places are handed over before any display exists. Each is found again later by the key
  // that the display is created with.
  SavedPlaces() { displays.rememberPlaces({{"slate", kSlatePlace}, {"pad", kPadPlace}}); }

  std::unique_ptr<SoftwareDisplay> bringBack(const std::string& key) {
    // Any key other than "slate" means Pad.
    const Rect& place = key == "slate" ? kSlatePlace : kPadPlace;
    auto display =
        displays.create({.placeKey = key}, {static_cast<std::int64_t>(place.size.width),
                                            static_cast<std::int64_t>(place.size.height)});
    // Not an ASSERT, because those return from the function without a value and so cannot stand in
    // one that returns something.
    EXPECT_NE(display, nullptr);
    return display;
  }

  // Slate ends at 1280 + 960 = 2240, exactly where Pad begins, so Pad's place only joins the
  // others while Slate is there.
  static constexpr Rect kSlatePlace{{1280, 0}, {960, 600}};
  static constexpr Rect kPadPlace{{2240, 0}, {1024, 768}};
  static constexpr auto kPrimaryMonitor = "DUMMY0 1280x720+0+0 339x190mm";
  MonitorWatcher watcher{server};
};

TEST_F(SavedPlaces, TwoDisplaysGetThemWhicheverComesFirst) {
  for (const bool padFirst : {true, false}) {
    SCOPED_TRACE(padFirst ? "Pad first" : "Slate first");
    std::unique_ptr<SoftwareDisplay> first = bringBack(padFirst ? "pad" : "slate");
    if (padFirst) {
      // Without Slate, Pad closes up to the main monitor, and that place is not the user's.
      EXPECT_THAT(watcher.seen(),
                  atEachBurst({kPrimaryMonitor, "DUMMY1 1024x768+1280+0 271x203mm"}));
      EXPECT_FALSE(displays.isPlacedByUser(first->id()));
    }
    // When Pad came first it stands at 1280, which is Slate's place, so bringing Slate back also
    // has to move Pad to 2240.
    auto second = bringBack(padFirst ? "slate" : "pad");
    const auto& pad = padFirst ? first : second;
    const auto& slate = padFirst ? second : first;
    EXPECT_EQ(displays.bounds(pad->id()), kPadPlace);
    EXPECT_EQ(displays.bounds(slate->id()), kSlatePlace);
    if (padFirst) {
      // Both move in one change, so that nobody sees Slate beside Pad on the way.
      EXPECT_THAT(watcher.seen(), atEachBurst({kPrimaryMonitor, "DUMMY1 1024x768+2240+0 271x203mm",
                                               "DUMMY2 960x600+1280+0 254x159mm"}));
    }
    first.reset();
    second.reset();
    // Drops the bursts of the two removals, so that the next round starts with none.
    watcher.seen();
  }
}

TEST_F(SavedPlaces, ADisplayThatLosesItsNeighbourClosesUpUntilTheNeighbourIsBack) {
  auto slate = bringBack("slate");
  const auto pad = bringBack("pad");
  watcher.seen();
  slate.reset();
  EXPECT_THAT(watcher.seen(), atEachBurst({kPrimaryMonitor, "DUMMY2 1024x768+1280+0 271x203mm"}));
  // Turned while it is away, it still belongs beside Slate.
  ASSERT_TRUE(pad->apply({768, 1024}));
  ASSERT_TRUE(pad->apply({1024, 768}));

  // Pad returns to 2240 although it was moved and resized in the meantime: neither closing up nor
  // turning replaces the place that the user gave it.
  slate = bringBack("slate");
  EXPECT_THAT(server.monitors(),
              ElementsAre(kPrimary, "DUMMY1 960x600+1280+0", "DUMMY2 1024x768+2240+0"));

  // Turned to portrait, Slate pulls Pad along; turned back, it lets Pad go home.
  ASSERT_TRUE(slate->apply({600, 960}));
  // Slate is now 600 wide, so Pad follows to 1280 + 600 = 1880.
  EXPECT_THAT(server.monitors(),
              ElementsAre(kPrimary, "DUMMY1 600x960+1280+0", "DUMMY2 1024x768+1880+0"));
  ASSERT_TRUE(slate->apply({960, 600}));
  EXPECT_THAT(server.monitors(),
              ElementsAre(kPrimary, "DUMMY1 960x600+1280+0", "DUMMY2 1024x768+2240+0"));

  // Left of the main monitor, Pad grows leftwards: the user's place is where it started.
  ASSERT_EQ(displays.move(pad->id(), {-1024, 0}), 0);
  EXPECT_TRUE(displays.isPlacedByUser(pad->id()));
  ASSERT_TRUE(pad->apply({1200, 768}));
  // The right edge stays against the main monitor at 0, so the origin moves from -1024 to -1200.
  // That is no longer the origin the user chose, hence the false below.
  EXPECT_EQ(displays.bounds(pad->id()).origin, (Point{-1200, 0}));
  EXPECT_FALSE(displays.isPlacedByUser(pad->id()));
}

TEST_F(DisplaysTest, AGapThatTheUserMadeIsKept) {
  // Slate ends at 2240, so Pad at 2340 leaves a gap of 100 pixels.
  auto slate = create(960, 600);
  const auto pad = create(1024, 768);
  // A small gap, and then one that sets Pad far apart from the rest.
  for (const int x : {2340, 4000}) {
    server.xrandr({"--output", "DUMMY2", "--pos", fmt::format("{}x0", x)});
    ASSERT_TRUE(boundsBecome(pad->id(), {{static_cast<double>(x), 0}, {1024, 768}}));
    EXPECT_TRUE(displays.isPlacedByUser(pad->id()));
    // A display that comes and goes makes the others be arranged again, which must not close the
    // gap.
    create(640, 480).reset();
    EXPECT_EQ(displays.bounds(pad->id()).origin, (Point{static_cast<double>(x), 0}));
  }
  slate.reset();
  // Slate's leaving does not pull Pad along either, since the gap came from the user and not from
  // a neighbour that went away.
  EXPECT_EQ(displays.bounds(pad->id()).origin, (Point{4000, 0}));
}

TEST_F(DisplaysTest, ADisplayThatIsOffKeepsItsNameFromAnotherOfItsKind) {
  MonitorWatcher watcher(server);
  const SoftwareDisplayDescriptor pad{.name = "Brightweave — Pad", .sizeInMillimeters = {147, 68}};
  const auto first = displays.create(pad, {1024, 768});
  server.xrandr({"--output", "DUMMY1", "--off"});
  ASSERT_TRUE(boundsBecome(first->id(), {}));
  // Created while the first is off and so absent from the monitors. The name must still count as
  // taken, or the two would clash when the first is turned on.
  const auto second = displays.create(pad, {800, 600});
  watcher.seen();
  ASSERT_TRUE(first->apply({1024, 768}));
  // The size in each prefix ties the name to its display: the 1024x768 one keeps the plain name
  // and the 800x600 one the number. The offsets are left open.
  EXPECT_THAT(watcher.seen(),
              testing::AllOf(testing::Not(testing::IsEmpty()),
                             testing::Each(testing::UnorderedElementsAre(
                                 testing::StartsWith("DUMMY0 "),
                                 testing::StartsWith("Brightweave — Pad 1024x768+"),
                                 testing::StartsWith("Brightweave — Pad 2 800x600+")))));
}

TEST_F(DisplaysTest, ADisplayWhoseOutputXTakesGoesOnInItsPlaceOnASpareOne) {
  std::atomic<bool> isTerminated = false;
  auto display = displays.create({.name = "Brightweave — Pad",
                                  .sizeInMillimeters = {147, 68},
                                  .onTerminated = [&] { isTerminated = true; }},
                                 {1024, 768, true});
  const auto right = create(800, 600);
  ASSERT_EQ(displays.move(display->id(), {-1024, 100}), 0);
  // Kept from before X takes the output, to be compared after the display has moved to another.
  const Rect place = displays.bounds(display->id());

  client.plugMonitorInto("DUMMY1");
  const auto isMoved = [&] { return log.contains("X took DUMMY1 from virtual display"); };
  ASSERT_TRUE(waitUntil(isMoved));
  // Before anything that probes the outputs, which xrandr does.
  EXPECT_TRUE(looksConnected(server, "DUMMY3"));
  // Our display is at 0 in X and the main monitor is shifted by 1024. The right display had closed
  // up to 1280 when its neighbour moved away, and so reads 1280 + 1024 = 2304.
  EXPECT_THAT(server.monitors(),
              testing::UnorderedElementsAre("DUMMY0 1280x720+1024+0", "DUMMY3 1024x768+0+100",
                                            "DUMMY2 800x600+2304+0"));
  EXPECT_EQ(displays.bounds(display->id()), place);
  EXPECT_EQ(displays.currentMode(display->id()), (DisplayMode{1024, 768, 2048, 1536}));
  EXPECT_THAT(server.xrandr({"--listmonitors"}),
              testing::HasSubstr("Brightweave — Pad 1024/271x768/203+0+100  DUMMY3"));
  EXPECT_EQ(log.count("X took DUMMY1 from virtual display"), 1);
  EXPECT_FALSE(isTerminated);
  // The sweep of a run that starts now knows the new output for one in use.
  {
    // Constructing it runs the sweep, and it is destroyed at the end of the block. The display
    // must survive both.
    const X11Desktop next(server.name());
  }
  EXPECT_THAT(server.monitors(), testing::Contains("DUMMY3 1024x768+0+100"));
  EXPECT_TRUE(display->apply({640, 480, true}));
  EXPECT_EQ(displays.bounds(display->id()).size, (Size{640, 480}));

  display.reset();
  // With nothing left of the main monitor any more, the shift of 1024 is undone.
  EXPECT_THAT(server.monitors(), ElementsAre(kPrimary, "DUMMY2 800x600+1280+0"));
  EXPECT_THAT(server.xrandr({"--listmonitors"}), testing::Not(testing::HasSubstr("Brightweave")));
}

TEST_F(DisplaysTest, NoDisplayIsShownOnAnOutputThatXTookBeforeItHasMoved) {
  const auto left = create(640, 480);
  const auto right = create(800, 600);
  ASSERT_EQ(displays.move(left->id(), {-640, 0}), 0);
  // Captures find their displays through what the displays last showed.
  std::vector<Rect> shownAtFirstMove;
  // The bounds are read from within the logging of the message, while the displays are still
  // dealing with the loss. Reading them after the wait would only show the final state.
  log.whenLogged("X took", [&] {
    shownAtFirstMove = {displays.bounds(left->id()), displays.bounds(right->id())};
  });
  // Both outputs go in one call, so while one display is being moved the other may still stand on
  // a lost output.
  client.takeOutputs({"DUMMY1", "DUMMY2"});
  ASSERT_TRUE(waitUntil([&] { return log.count("X took") == 2; }));
  EXPECT_THAT(shownAtFirstMove,
              ElementsAre(Rect{{-640, 0}, {640, 480}}, Rect{{1280, 0}, {800, 600}}));
  EXPECT_EQ(displays.bounds(left->id()), (Rect{{-640, 0}, {640, 480}}));
  EXPECT_EQ(displays.bounds(right->id()), (Rect{{1280, 0}, {800, 600}}));
}

// A capture reads X's events on a connection of its own, and may ask before the displays have
// read theirs.
TEST(DisplaysBeforeTheirEvents, AnOutputThatXTookIsNeverNamed) {
  const XServer server;
  const XClient client{server};
  // Built without an X11Desktop, so nothing here reads X's events in the background.
  const auto displays =
      std::make_shared<X11Displays>(std::make_shared<const XConnection>(server.name()));
  const auto display = displays->create({}, {640, 480});
  const xcb_randr_output_t first = displays->outputOf(display->id());
  client.takeOutputs({"DUMMY1"});

  // No waiting: the call itself has to find out that the output was taken, and move the display
  // before it answers.
  const xcb_randr_output_t next = displays->outputOf(display->id());
  EXPECT_NE(next, first);
  // Read from the server over a new connection, which shows that the output named is really lit at
  // the display's place.
  EXPECT_EQ(ScreenLayout::read(XConnection(server.name())).rectOf(next),
            (PixelRect{1280, 0, 640, 480}));
}

TEST_F(DisplaysTest, ADisplayThatWasOffWhenXTookItsOutputComesBackWhereItWas) {
  const auto display = create(640, 480);
  ASSERT_EQ(displays.move(display->id(), {-640, 100}), 0);
  server.xrandr({"--output", "DUMMY1", "--off"});
  ASSERT_TRUE(boundsBecome(display->id(), {}));
  client.plugMonitorInto("DUMMY1");
  ASSERT_TRUE(waitUntil([&] { return log.contains("X took DUMMY1 from virtual display"); }));
  // The move to a spare output also turns the display on, with no apply, and at the place from
  // before it was off.
  EXPECT_EQ(displays.bounds(display->id()), (Rect{{-640, 100}, {640, 480}}));
}

/// At a desktop scale of 1.25 or 1.5, a point is no whole number of pixels.
struct FractionalPlace {
  // The scale is this value divided by 96: 120 gives 1.25, 144 gives 1.5 and 192 gives 2.
  int dpi;
  /// Where the display is put, by the user in pixels or by us in points.
  std::optional<int> pixelsX;
  // Each case sets either this or the pixels, and the test takes the pixels when they are there.
  std::optional<double> pointsX;
  /// Where it shows, in points, and comes back after it was turned off.
  double shownX;
};

class DisplaysAtAFractionalScale : public DesktopTest,
                                   public testing::WithParamInterface<FractionalPlace> {};

INSTANTIATE_TEST_SUITE_P(
    Places, DisplaysAtAFractionalScale,
    testing::Values(FractionalPlace{.dpi = 144, .pixelsX = 1282, .shownX = 855},
                    FractionalPlace{.dpi = 144, .pixelsX = -962, .shownX = -641},
                    FractionalPlace{.dpi = 120, .pointsX = 1027, .shownX = 1027},
                    FractionalPlace{.dpi = 120, .pointsX = -643, .shownX = -643},
                    FractionalPlace{.dpi = 192, .pointsX = 700, .shownX = 700}));

TEST_P(DisplaysAtAFractionalScale, RoundToTheNearestPointAndComeBackThere) {
  const FractionalPlace& place = GetParam();
  server.setDpi(place.dpi);
  // Any scale above 1 makes the main display narrower than 1280 points, so this waits for the new
  // scale whichever case runs.
  ASSERT_TRUE(waitUntil([&] { return displays.bounds(displays.mainDisplay()).size.width < 1280; }));
  const auto display = create(640, 480);
  const Point created = displays.bounds(display->id()).origin;
  if (place.pixelsX) {
    // The main monitor is put at 1280 so that a negative place still has a coordinate in X: -962
    // becomes 318. Both outputs move in one command, so that no state in between has a wrong
    // distance.
    server.xrandr({"--output", "DUMMY1", "--pos", fmt::format("{}x0", 1280 + *place.pixelsX),
                   "--output", "DUMMY0", "--pos", "1280x0"});
    ASSERT_TRUE(waitUntil([&] { return displays.bounds(display->id()).origin != created; }));
  } else {
    ASSERT_EQ(displays.move(display->id(), {*place.pointsX, 0}), 0);
  }
  EXPECT_EQ(displays.bounds(display->id()).origin.x, place.shownX);

  // An error in converting between points and pixels could add up with each return, so one round
  // would not be enough to show it.
  for (int round = 0; round < 3; ++round) {
    server.xrandr({"--output", "DUMMY1", "--off"});
    ASSERT_TRUE(boundsBecome(display->id(), {}));
    ASSERT_TRUE(display->apply({640, 480}));
    EXPECT_EQ(displays.bounds(display->id()).origin.x, place.shownX) << round;
  }
}

TEST_P(DisplaysAtAFractionalScale, APlaceGivenByHandStaysToThePixelThroughOurChanges) {
  const FractionalPlace& place = GetParam();
  server.setDpi(place.dpi);
  ASSERT_TRUE(waitUntil([&] { return displays.bounds(displays.mainDisplay()).size.width < 1280; }));
  const auto display = create(640, 480);
  server.xrandr({"--output", "DUMMY1", "--pos", "1280x301"});
  // The display starts level with the main one, so any other top means that the user's move has
  // been read.
  ASSERT_TRUE(waitUntil([&] { return displays.bounds(display->id()).origin.y != 0; }));
  EXPECT_TRUE(displays.isPlacedByUser(display->id()));
  create(320, 240).reset();
  // At a scale of 1.5, pixel 301 is 200.67 points, shown as 201, which would convert back to 301.5
  // and land on 302. The place therefore has to be kept in pixels, not worked out again from the
  // points.
  EXPECT_THAT(server.monitors(), testing::Contains(testing::EndsWith("+1280+301")));
  EXPECT_TRUE(displays.isPlacedByUser(display->id()));
}

/// Our displays as a window manager reads them: "name WxH+X+Y WxHmm".
std::vector<PixelRect> rectsOf(const std::vector<std::string>& monitors) {
  std::vector<PixelRect> rects;
  for (const std::string& monitor : monitors) {
    PixelRect rect;
    // The geometry is taken to start after the first space, so the name itself must not contain
    // one. From "DUMMY1 1024x768+1280+0 271x203mm" the scan reads four numbers and stops before
    // the millimetres.
    const std::string geometry = monitor.substr(monitor.find(' ') + 1);
    std::sscanf(geometry.c_str(), "%dx%d+%d+%d", &rect.width, &rect.height, &rect.x, &rect.y);
    rects.push_back(rect);
  }
  return rects;
}

/// Nothing overlaps, and every monitor is joined to the first through monitors that touch.
bool isInOnePiece(const std::vector<PixelRect>& rects) {
  std::vector<bool> joined(rects.size());
  // Holds the monitors whose neighbours are still to be looked at, starting with the first, so
  // there must be at least one rectangle.
  std::vector<std::size_t> reached{0};
  joined.front() = true;
  while (!reached.empty()) {
    const PixelRect next = rects[reached.back()];
    reached.pop_back();
    for (std::size_t other = 0; other < rects.size(); ++other) {
      // A monitor is marked as joined before it is added, so each is added once at most and the
      // loop ends.
      if (joined[other] || !next.touches(rects[other])) continue;
      joined[other] = true;
      reached.push_back(other);
    }
  }
  // Monitors that overlap may well be joined, so every pair is checked separately.
  for (std::size_t one = 0; one < rects.size(); ++one) {
    for (std::size_t other = one + 1; other < rects.size(); ++other) {
      if (rects[one].overlaps(rects[other])) return false;
    }
  }
  return std::ranges::all_of(joined, std::identity());
}

/// A window manager saw one layout for a change, whole and in one piece: the same places at each
/// burst, whichever outputs show them.
testing::AssertionResult showedOneLayout(const std::vector<std::vector<std::string>>& bursts) {
  std::vector<std::vector<PixelRect>> layouts;
  for (const auto& burst : bursts) {
    std::vector<PixelRect> rects = rectsOf(burst);
    // Sorting by place makes two bursts equal when the same rectangles are shown by other outputs
    // or listed in another order.
    std::ranges::sort(rects, {}, [](const PixelRect& rect) { return std::pair(rect.x, rect.y); });
    if (std::ranges::count(layouts, rects) == 0) layouts.push_back(rects);
  }
  // Exactly one distinct layout is wanted: two mean that a state in between was visible, and none
  // means that no burst came.
  if (layouts.size() == 1 && isInOnePiece(layouts.front())) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(bursts);
}

/// The user's arrangement of three: the main monitor, Tab, Slate, then Pad.
class ThreeSavedPlaces : public DisplaysTest {
 protected:
  // The members with initialisers are set before this body runs, so the map is already filled.
  ThreeSavedPlaces() { displays.rememberPlaces(kPlaces); }

  std::unique_ptr<SoftwareDisplay> bringBack(const std::string& key) {
    const Rect& place = kPlaces.at(key);
    auto display =
        displays.create({.placeKey = key}, {static_cast<std::int64_t>(place.size.width),
                                            static_cast<std::int64_t>(place.size.height)});
    EXPECT_NE(display, nullptr);
    return display;
  }
  // The places without the output names, since which output shows a display depends on the order
  // of arrival.
  std::vector<std::string> places() const {
    std::vector<std::string> places;
    for (const std::string& monitor : server.monitors()) {
      places.push_back(monitor.substr(monitor.find(' ') + 1));
    }
    std::ranges::sort(places);
    return places;
  }

  const std::map<std::string, Rect> kPlaces{{"tab", {{1280, 0}, {800, 600}}},
                                            {"slate", {{2080, 0}, {960, 600}}},
                                            {"pad", {{3040, 0}, {1024, 768}}}};
  // In the order of the strings as text, as places() sorts them, which puts "1024x768" before
  // "800x600".
  const std::vector<std::string> kSaved{"1024x768+3040+0", "1280x720+0+0", "800x600+1280+0",
                                        "960x600+2080+0"};
  MonitorWatcher watcher{server};
};

TEST_F(ThreeSavedPlaces, InEveryOrderOfArrivalEachChangeShowsOneLayoutInOnePiece) {
  // The keys must start in ascending order for next_permutation to go through all six orders
  // before it ends the loop.
  std::vector<std::string> order{"pad", "slate", "tab"};
  do {
    SCOPED_TRACE(testing::PrintToString(order));
    std::vector<std::unique_ptr<SoftwareDisplay>> present;
    for (const std::string& key : order) {
      present.push_back(bringBack(key));
      EXPECT_TRUE(showedOneLayout(watcher.seen())) << key;
    }
    EXPECT_EQ(places(), kSaved);
    // Leaving from the middle, or any other place, closes the others up in one change.
    present.erase(present.begin() + 1);
    // The one removed was the second to arrive, so over the six orders each display gets to leave
    // from between or beside the others.
    EXPECT_TRUE(showedOneLayout(watcher.seen()));
    present.clear();
    watcher.seen();
  } while (std::ranges::next_permutation(order).found);
}

TEST_F(ThreeSavedPlaces, TurningOrLosingAnOutputShowsOneLayoutAndEndsAtTheSavedPlaces) {
  const auto tab = bringBack("tab");
  const auto slate = bringBack("slate");
  const auto pad = bringBack("pad");
  watcher.seen();

  ASSERT_TRUE(slate->apply({600, 960}));
  EXPECT_TRUE(showedOneLayout(watcher.seen()));
  // Slate starts at 2080 and is 600 wide now, so Pad moves to 2680.
  EXPECT_EQ(places(), (std::vector<std::string>{"1024x768+2680+0", "1280x720+0+0", "600x960+2080+0",
                                                "800x600+1280+0"}));
  ASSERT_TRUE(slate->apply({960, 600}));
  EXPECT_TRUE(showedOneLayout(watcher.seen()));
  EXPECT_EQ(places(), kSaved);

  const int moves = log.count("X took DUMMY2 ");
  client.plugMonitorInto("DUMMY2");
  ASSERT_TRUE(waitUntil([&] { return log.count("X took DUMMY2 ") > moves; }));
  EXPECT_TRUE(showedOneLayout(watcher.seen()));
  // Slate is on another output now, which places() leaves out; the arrangement itself must be the
  // saved one.
  EXPECT_EQ(places(), kSaved);
}

TEST(DisplaysBeforeTheirEvents, AMoveByTheUserJustBeforeAChangeOfOursIsKept) {
  const XServer server;
  const auto displays =
      std::make_shared<X11Displays>(std::make_shared<const XConnection>(server.name()));
  const auto left = displays->create({}, {640, 480});
  const auto right = displays->create({}, {800, 600});
  // Nothing reads X's events here, so the displays hear of the move only in the change below.
  server.xrandr({"--output", "DUMMY1", "--pos", "0x720"});
  // The change has to take in the user's move first. Arranged from what the displays last knew,
  // the left one would go back to 1280.
  ASSERT_TRUE(right->apply({600, 800}));
  // The right display started at 1920 and closes up to 1280, since its neighbour now stands below
  // the main monitor.
  EXPECT_THAT(server.monitors(),
              ElementsAre(kPrimary, "DUMMY1 640x480+0+720", "DUMMY2 600x800+1280+0"));
  EXPECT_TRUE(displays->isPlacedByUser(left->id()));
}

TEST_F(DisplaysTest, ALayoutThatXRefusesLeavesTheChangeAloneToBeMade) {
  // Far beyond the largest screen that X allows, beside Near.
  displays.rememberPlaces({{"near", {{1280, 0}, {640, 480}}}, {"far", {{41'920, 0}, {640, 480}}}});
  auto near = displays.create({.placeKey = "near"}, {640, 480});
  const auto far = displays.create({.placeKey = "far"}, {640, 480});
  ASSERT_NE(far, nullptr);
  // Far cannot have its saved place, so it is put at the right of Near, 1280 + 640 = 1920, and
  // creating it still succeeds.
  EXPECT_THAT(server.monitors(),
              ElementsAre(kPrimary, "DUMMY1 640x480+1280+0", "DUMMY2 640x480+1920+0"));
  EXPECT_EQ(log.count("the X server refused the arranged monitors"), 1);

  // Without Near, Far would close up by Near's width only, which X refuses as well.
  near.reset();
  // The refused arrangement had Far at 41920 - 640 = 41280. Only Near's removal is carried out, so
  // Far stays at 1920 with a gap before it.
  EXPECT_THAT(server.monitors(), ElementsAre(kPrimary, "DUMMY2 640x480+1920+0"));
  EXPECT_EQ(log.count("the X server refused the arranged monitors"), 2);
}

/// A run of ours in another process, with a display "Doomed" of 640x480 at `origin` or on the
/// right of the others, waiting to be killed.
pid_t startDoomedRun(const XServer& server, std::optional<Point> origin = {}) {
  // The child makes its own connection to the server. The parent returns at once, so callers wait
  // for the display to appear, and they have to kill the child and collect it.
  const pid_t child = fork();
  if (child == 0) {
    X11Desktop doomed(server.name());
    const auto display = doomed.displays().create({.name = "Doomed"}, {640, 480});
    if (origin) doomed.displays().move(display->id(), *origin);
    // The child must not return into the test, and its desktop must not be destroyed, since that
    // would remove the display that is to be left behind.
    for (;;) pause();
  }
  return child;
}

TEST(DisplaySweep, RemovesOnlyWhatAKilledRunLeft) {
  const XServer server;
  // A monitor that the user named, which the sweep has to leave alone.
  server.xrandr({"--setmonitor", "Mine", "auto", "DUMMY0"});
  const std::string before = server.configuration();
  const pid_t child = startDoomedRun(server, Point{-640, 0});
  // The main monitor is shifted to 640 only by the move to -640, so by then the child has both
  // created and moved its display.
  ASSERT_TRUE(waitUntil([&] { return server.monitors().at(0) == "DUMMY0 1280x720+640+0"; }));

  auto survivor = std::make_unique<X11Desktop>(server.name());
  const auto outlivesItsDesktop = survivor->displays().create({}, {800, 600});
  // The survivor's start must not have swept the child's display, because that run is still alive.
  EXPECT_EQ(server.monitors().size(), 3U);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // SIGKILL lets the child clean up nothing, and a desktop that is already running does not sweep:
  // its display stays until another one starts.
  EXPECT_EQ(server.monitors().size(), 3U);

  const X11Desktop next(server.name());
  // Doomed is gone and the shift with it, while the display of the run that is still alive has
  // stayed.
  EXPECT_THAT(server.monitors(), ElementsAre(kPrimary, "DUMMY2 800x600+1280+0"));
  EXPECT_THAT(
      server.xrandr({"--listmonitors"}),
      testing::AllOf(testing::HasSubstr("Mine"), testing::Not(testing::HasSubstr("Doomed"))));
  survivor.reset();
  EXPECT_EQ(server.configuration(), before);
  // Destroying the desktop took its display down, so the object that is left can only refuse.
  EXPECT_FALSE(outlivesItsDesktop->apply({640, 480}));
}

TEST(DisplaySweep, RemovesTheMonitorOfAKilledRunsDisplayThatWasOff) {
  const XServer server;
  const std::string before = server.configuration();
  const pid_t child = startDoomedRun(server);
  ASSERT_TRUE(waitUntil([&] { return server.monitors().size() == 2; }));
  server.xrandr({"--output", "DUMMY1", "--off"});
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  // Makes sure that there is something to sweep: the output is off, so the named monitor is the
  // trace that remains to be found.
  ASSERT_THAT(server.xrandr({"--listmonitors"}), testing::HasSubstr("Doomed"));

  const X11Desktop next(server.name());
  EXPECT_EQ(server.configuration(), before);
}

}  // namespace
}  // namespace tessary
