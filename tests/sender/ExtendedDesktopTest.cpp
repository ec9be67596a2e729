/*
 * Runs sessions that extend the desktop onto a virtual display, against a fake display system. The
 * tests steer that system through its hooks: accepts decides whether a mode or creation is
 * granted, lists whether a display can be captured, and the counts of requests, monitors and
 * captures show what the session did. They cover set-up, resizing, clashing unit numbers between
 * sessions, and recovery after capture stops. Time moves only when a test advances it, so the
 * delays checked here are exact.
 */
#include "sender/SessionTest.h"

namespace tessary {
namespace {

using Monitor = FakeDisplays::Monitor;

class Extend : public SessionTest {
 protected:
  Extend() { options.mode = CaptureMode::extend; }

  // The fake system also holds an ordinary screen, whose vendor is 0. That is why a count of one
  // monitor below means that no virtual display is left.
  bool isVirtual(const Monitor& monitor) const { return monitor.descriptor.vendorID != 0; }
  Size desktop() { return displays.newest().bounds.size; }
  // Counts log lines, so a change to the wording of that message makes the counts 0.
  int reconfigurations() const { return log.count("reconfiguring stream for a "); }

  const PhoneInfo pad{.pixelsWide = 2048, .pixelsHigh = 1536};
  const std::string rotated = helloText(1536, 2048);
};

TEST_F(Extend, TheDisplayCarriesTheSessionsIdentity) {
  options.name = "iPhone / iPad";
  // The largest 32-bit serial plus an offset of 1 wraps round to 0. The stored origin keeps the
  // serial without the offset, ffffffff, so the place of the display is found again under another
  // identity.
  options.displaySerial = 0xFFFFFFFF;
  options.identityOffset = 1;
  connect(rotated);
  const SoftwareDisplayDescriptor& descriptor = displays.requests.at(0);
  EXPECT_EQ(descriptor.name, "Brightweave — iPad");
  EXPECT_EQ(descriptor.serialNumber, 0);
  EXPECT_EQ(descriptor.productID, 19026);
  EXPECT_EQ(descriptor.sizeInMillimeters, (Size{68, 147}));
  EXPECT_TRUE(defaults.contains("displayOrigin.serial-ffffffff"));
  EXPECT_THAT(session->statuses,
              ElementsAre("Waiting for the device to connect…", "Connected to iPhone / iPad",
                          "Extending to iPad (1536×2048)"));
}

TEST_F(Extend, RefusedCreationsWalkThroughThreeIdentities) {
  displays.accepts = [](auto&) { return false; };
  connect();
  advanceAlive(14s);
  EXPECT_EQ(displays.requests.size(), 9);
  // The usual serial is 255, so 256 is the second identity, at offset 1.
  EXPECT_EQ(displays.requests.back().serialNumber, 256);
  advanceAlive(8s);
  // Five more requests use up the last identity, and only then does the start fail.
  EXPECT_EQ(displays.requests.size(), 14);
  EXPECT_EQ(session->failure(), "CGVirtualDisplay creation failed");
}

TEST_F(Extend, AnIdentityThatNeverComesOnlineIsLeftBehindForGood) {
  // Serial 255 can be created but is never listed for capture, so the session moves on to 256 and
  // reports the new offset as an event. Two monitors, the screen and one virtual display, show
  // that the first identity was released.
  displays.lists = [](const Monitor& monitor) { return monitor.descriptor.serialNumber != 255; };
  connect();
  advanceAlive(5s);
  EXPECT_THAT(session->events, ElementsAre("identity 1"));
  EXPECT_EQ(displays.monitors.size(), 2);
  EXPECT_THAT(pictures(), ElementsAre("key"));

  // The ordinary screen is listed and the virtual one is not, under any identity, which points at
  // the saved display state.
  displays.lists = [this](const Monitor& monitor) { return !isVirtual(monitor); };
  connect();
  advanceAlive(15s);
  EXPECT_THAT(session->failure(), HasSubstr("saved display state in macOS is blocking"));

  // With nothing listed at all another identity would not help, so the message is a different one.
  // The display made for the attempt is released.
  displays.lists = [](auto&) { return false; };
  connect();
  advanceAlive(5s);
  EXPECT_THAT(session->failure(), HasSubstr("no capturable displays"));
  EXPECT_EQ(displays.monitors.size(), 1);
}

TEST_F(Extend, ALargeDesktopStartsSmallAndStaysSoWhenItMust) {
  const std::string large = helloText(3840, 2160);
  connect(large);
  // The display begins at 3200x1800 and is enlarged before capture starts, so only the full size
  // appears as a stream.
  EXPECT_THAT(streams(), ElementsAre("h264 3840x2160"));
  EXPECT_TRUE(log.contains("promoted from 3200x1800 to 3840x2160"));

  // The enlarged mode is granted but never listed, so the session has to return to 3200 pixels.
  displays.lists = [](const Monitor& monitor) { return monitor.mode.pixelsWide <= 3200; };
  connect(large);
  advanceAlive(5s);
  EXPECT_THAT(streams(), ElementsAre("h264 3200x1800"));

  // Now the enlargement itself is refused: 3840 pixels at a scale of 2 need 1920 points, and 1600
  // are allowed.
  displays.accepts = [](auto& settings) { return settings.pointsWide <= 1600; };
  connect(large);
  EXPECT_THAT(streams(), ElementsAre("h264 3200x1800"));
}

TEST_F(Extend, ABurstOfHellosCostsOneResize) {
  connect();
  // The size is unchanged, and new addresses alone must not interrupt the stream.
  say(helloText(2048, 1536, R"(,"addrs":["10.0.0.1"])"));
  scheduler.advance(1s);
  EXPECT_EQ(reconfigurations(), 0);
  // The hellos come 8 ms apart, closer than the settling time, so only the last size is applied.
  // The display is resized in place, which the single request shows.
  for (const int width : {1200, 1400, 1536}) {
    say(helloText(width, 2048));
    scheduler.advance(8ms);
  }
  scheduler.advance(1s);
  EXPECT_EQ(reconfigurations(), 1);
  EXPECT_EQ(streams().back(), "h264 1536x2048");
  EXPECT_EQ(pictures().back(), "key");
  EXPECT_EQ(displays.requests.size(), 1);
}

TEST_F(Extend, ChangesSettleBeforeTheyAreApplied) {
  connect();
  advanceAlive(1s);
  const Instant start = scheduler.clock().now();
  std::vector<int> passes;
  // Moves the clock to a time counted from start, sends a hello if a width is given, and notes how
  // many reconfigurations there have been. The note comes right after the hello, so it never
  // includes that hello's own pass.
  const auto at = [&](Duration time, std::optional<int> width = {}) {
    scheduler.advance(start + time - scheduler.clock().now());
    if (width) say(helloText(*width, 2048));
    passes.push_back(reconfigurations());
  };
  // A lone change waits 25 ms, and one within 25 ms of it does not count.
  at(0ms, 1200);
  // This hello does not restart the wait. Counted from here the pass would come at 35 ms, but it
  // is already there at 30 ms.
  at(10ms, 1300);
  at(20ms);
  at(30ms);
  // Changes less than half a second apart wait 150 ms each.
  at(100ms, 1400);
  // In a quick series the wait does start again with the latest change: 300 + 150 = 450 ms, so the
  // count is still 1 at 440 ms and 2 at 460 ms.
  at(200ms, 1500);
  at(300ms, 1536);
  at(440ms);
  at(460ms);
  EXPECT_THAT(passes, ElementsAre(0, 0, 0, 1, 1, 1, 1, 1, 2));
  EXPECT_EQ(desktop(), (Size{768, 1024}));
}

TEST_F(Extend, AHelloDuringSetUpOrDuringAResizeIsAppliedAfterIt) {
  // Keeps the virtual display off the capture list, so that a set-up (empty text) or a resize (a
  // hello) is left waiting halfway. The helper after it lists everything and lets the work finish.
  const auto delayListing = [this](const std::string& meanwhile) {
    displays.lists = [this](const Monitor& monitor) { return !isVirtual(monitor); };
    meanwhile.empty() ? connect() : say(meanwhile);
    scheduler.advance(100ms);
  };
  const auto list = [this] {
    displays.lists = [](auto&) { return true; };
    scheduler.advance(1s);
  };
  delayListing("");
  say(rotated);
  list();
  EXPECT_EQ(desktop(), (Size{768, 1024}));

  // Now the first hello starts a resize that hangs, and the second arrives in the middle of it.
  // Its 2400x1600 pixels become 1200x800 points.
  delayListing(helloText());
  say(helloText(2400, 1600));
  list();
  EXPECT_EQ(desktop(), (Size{1200, 800}));
}

TEST_F(Extend, ASizeChoiceIsStoredAndApplied) {
  connect();
  const auto outcomes = session->sender.displaySizeOutcomes(pad);
  ASSERT_EQ(outcomes.size(), 4);
  // The same size that moreSpace leads to below, so the preview agrees with the result.
  EXPECT_EQ(outcomes[2].caption(), "Looks like 1280 × 960");

  // This is already the setting, so it is not logged; the other two are. Both fall into one
  // settling time and cost a single reconfiguration.
  session->sender.setDisplaySize(DisplaySize::default_, pad);
  session->sender.setDisplaySize(DisplaySize::largerText, pad);
  session->sender.setDisplaySize(DisplaySize::moreSpace, pad);
  scheduler.advance(1s);
  // The key ends in the display's serial as eight hexadecimal digits, 255 being ff.
  EXPECT_EQ(defaults.text("displaySize.serial-000000ff"), "moreSpace");
  EXPECT_EQ(log.count("display size set to "), 2);
  EXPECT_EQ(reconfigurations(), 1);
  EXPECT_EQ(desktop(), (Size{1280, 960}));
}

TEST_F(Extend, ARefusedHiDpiModeFallsBackToOneX) {
  displays.refusesHiDPI = true;
  connect();
  scheduler.advance(2s);
  EXPECT_TRUE(log.contains("macOS refused 1024x768 @2x, running 2048x1536 @1x"));
  // At a scale of 1 points equal pixels, so the desktop doubles in both directions while the
  // stream keeps its resolution.
  EXPECT_EQ(desktop(), (Size{2048, 1536}));
}

TEST_F(Extend, ARefusedDesktopIsReportedOnce) {
  // The first identity never comes online, and the second only after it has refused the mode too.
  displays.refusesHiDPI = true;
  const Instant secondIdentityListed = scheduler.clock().now() + 7s;
  displays.lists = [this, secondIdentityListed](const Monitor& monitor) {
    return !isVirtual(monitor) || (monitor.descriptor.serialNumber != 255 &&
                                   scheduler.clock().now() >= secondIdentityListed);
  };
  connect();
  advanceAlive(10s);
  // Two such lines prove that both identities went through their five attempts. Without that the
  // single report below would show nothing.
  ASSERT_EQ(log.count("macOS refused the @2x mode 1024x768 5 times"), 2);
  EXPECT_EQ(log.count("macOS refused 1024x768 @2x"), 1);
}

TEST_F(Extend, AnInvalidPanelIsLoggedOnceASession) {
  // A panel with a width but no height is invalid, while the hello around it remains usable.
  const auto withInvalidPanel = [](int pixelsWide, int pixelsHigh) {
    return helloText(pixelsWide, pixelsHigh, R"(,"panel":{"pixelsWide":1})");
  };
  connect(withInvalidPanel(2048, 1536));
  // The turned panel is refused and capture cannot resume, so the display is set up again.
  displays.accepts = [](auto& settings) { return settings.pointsWide != 768; };
  displays.refusesCapture = true;
  say(withInvalidPanel(1536, 2048));
  advanceAlive(5s);
  // Makes sure that the set-up really ran a second time, since that is where a repeated warning
  // would come from.
  ASSERT_TRUE(log.contains("could not resume"));
  connect(withInvalidPanel(2048, 1536));
  // One for each of the two sessions, although the first read the bad panel from two hellos.
  EXPECT_EQ(log.count("receiver sent an invalid hello.panel"), 2);
}

TEST_F(Extend, AResizeThatFailsKeepsTheOldDesktopOrBuildsANewOne) {
  connect();
  // Only the old width is granted, so the turned size of 768 points is refused and capture goes on
  // with the display as it was.
  displays.accepts = [](auto& settings) { return settings.pointsWide == 1024; };
  say(rotated);
  advanceAlive(1s);
  EXPECT_TRUE(log.contains("1536x2048 was rejected — resuming the existing 2048x1536"));
  EXPECT_EQ(displays.captures.size(), 1);

  displays.accepts = [](auto&) { return true; };
  // The new mode is granted, but 1400 pixels are 700 points and such a display is not listed. The
  // session goes back to 1024x768 on the same display, as the one request shows.
  displays.lists = [](const Monitor& monitor) { return monitor.mode.pointsWide >= 1024; };
  say(helloText(1400, 2048));
  advanceAlive(6s);
  EXPECT_TRUE(log.contains("rolling back to 2048x1536"));
  EXPECT_EQ(desktop(), (Size{1024, 768}));
  EXPECT_EQ(displays.requests.size(), 1);

  // The existing display now takes no mode and is not listed either, so neither the resize nor the
  // way back can work. Only a second request succeeds, and the old display must be gone
  // afterwards.
  displays.accepts = [this](auto&) { return displays.requests.size() > 1; };
  displays.lists = [this](auto& monitor) {
    return !isVirtual(monitor) || displays.requests.size() > 1;
  };
  say(rotated);
  advanceAlive(6s);
  EXPECT_EQ(desktop(), (Size{768, 1024}));
  EXPECT_EQ(displays.monitors.size(), 2);
  EXPECT_EQ(displays.captures.size(), 1);
}

TEST_F(Extend, AScreenWithNothingToCaptureMakesAResizeFailAsItStands) {
  std::vector<std::string> outcomes;
  // The two cases differ in whether the display takes the turned mode before the listing comes
  // back empty. Accordingly the desktop ends as 768x1024 or stays 1024x768.
  for (const bool takesTheMode : {true, false}) {
    // The hooks still hold the last round's refusals, which would make the new session fail to
    // start.
    displays.accepts = [](auto&) { return true; };
    displays.lists = [](auto&) { return true; };
    connect();
    displays.accepts = [=](auto& settings) { return takesTheMode || settings.pointsWide != 768; };
    displays.lists = [](auto&) { return false; };
    // Counted after the set-up, so that the difference covers the resize only. It must be 0: a new
    // display could not be captured either while nothing is listed.
    const std::size_t made = displays.requests.size();
    say(rotated);
    advanceAlive(15s);
    outcomes.push_back(fmt::format("{}x{}, {} made, {}", desktop().width, desktop().height,
                                   displays.requests.size() - made, session->status()));
  }
  const std::string failed =
      "Stream reconfiguration failed: macOS returned no capturable displays — the screen may be "
      "locked; if this persists unlocked, re-grant Screen Recording in System Settings and "
      "relaunch";
  EXPECT_THAT(outcomes, ElementsAre("768x1024, 0 made, " + failed, "1024x768, 0 made, " + failed));
}

TEST_F(Extend, AfterAFailedReconfigurationTheNextHelloStartsAnother) {
  connect();
  // An empty list of codecs leaves none to stream with, so the pass fails after a good start.
  say(helloText(2048, 1536, R"(,"videoCaps":[])"));
  scheduler.advance(1s);
  EXPECT_THAT(session->status(), HasSubstr("Stream reconfiguration failed: The receiver does not"));
  say(rotated);
  scheduler.advance(1s);
  EXPECT_EQ(session->status(), "Extending to iPad (1536×2048)");

  // Also the same hello, as a receiver says it after a redial.
  displays.refusesCapture = true;
  say(helloText());
  scheduler.advance(1s);
  displays.refusesCapture = false;
  // Nothing in this hello is new, so comparing it with the last one must not suppress it: the last
  // attempt failed, and the stream is still down.
  say(helloText());
  scheduler.advance(1s);
  EXPECT_EQ(session->status(), "Extending to iPad (2048×1536)");
}

TEST_F(Extend, AHelloDuringAPassThatFailsIsAppliedAllTheSame) {
  connect();
  // Holds up the pass that is bound to fail, so that the next hello arrives while it is running.
  // That hello must survive the failure instead of being dropped with it.
  displays.lists = [this](const Monitor& monitor) { return !isVirtual(monitor); };
  say(helloText(2048, 1536, R"(,"videoCaps":[])"));
  scheduler.advance(100ms);
  say(rotated);
  displays.lists = [](auto&) { return true; };
  scheduler.advance(1s);
  EXPECT_EQ(log.count("reconfigure failed: "), 1);
  EXPECT_EQ(session->status(), "Extending to iPad (1536×2048)");
}

TEST_F(Extend, AClashOfUnitNumbersRenumbersTheOtherSessionsInOrder) {
  std::deque<WatchedSender> sessions;
  for (const char* name : {"A", "B", "C"}) {
    options.name = name;
    // The third display is given the unit that A already holds.
    if (sessions.size() == 2) displays.nextUnit = 1;
    sessions.emplace_back(scheduler, services(), options);
    // The session has to dial first, because the hello goes to the newest connection.
    scheduler.runUntilIdle();
    say(helloText());
  }
  advanceAlive(1s);
  std::string order;
  for (const auto& [id, monitor] : displays.monitors) {
    if (isVirtual(monitor))
      order += fmt::format("{}{} ", monitor.descriptor.name.back(), monitor.unit);
  }
  // C keeps its display and unit. A and B are released and made again in their original order, so
  // they come after C with units 2 and 3.
  EXPECT_EQ(order, "C1 A2 B3 ");
  EXPECT_EQ(displays.captures.size(), 3);
  EXPECT_TRUE(log.contains("renumbering 3 display(s) in creation order"));

  // Unit 0 belongs to the ordinary screen, display 1. No session can release that, so the clash is
  // only logged.
  displays.nextUnit = 0;
  connect();
  EXPECT_TRUE(log.contains("already held by display 1, which no live session owns — leaving it"));
}

/// Session "A" holds unit 1, and then "B" comes up on the same unit.
class Renumbering : public Extend {
 protected:
  Renumbering() {
    // Only A is held back, so B comes up normally while A is stuck in a step.
    displays.lists = [this](const Monitor& monitor) {
      return !isVirtual(monitor) || monitor.descriptor.name.back() != 'A' || now() >= listedFrom;
    };
  }

  void startA(const std::string& hello = helloText()) {
    // The B of an earlier round must end first, or it would still hold a display and a unit when A
    // starts.
    b.reset();
    options.name = "A";
    connect(hello);
  }
  void startB() {
    options.name = "B";
    // Forces the clash, as A's display already has unit 1.
    displays.nextUnit = 1;
    b.emplace(scheduler, services(), options);
    scheduler.runUntilIdle();
    say(helloText());
  }
  /// "B1 A2 " for the virtual displays in the order of their ids.
  std::string units() const {
    // After a renumbering B comes first, because A's display is made again and gets a later id.
    std::string described;
    for (const auto& [id, monitor] : displays.monitors) {
      if (isVirtual(monitor))
        described += fmt::format("{}{} ", monitor.descriptor.name.back(), monitor.unit);
    }
    return described;
  }
  Instant now() const { return scheduler.clock().now(); }

  /// Until then the capture system does not list A's display.
  Instant listedFrom = Instant::min();
  std::optional<WatchedSender> b;
};

TEST_F(Renumbering, ADisplayIsReleasedOnceItsSessionIsIdleOrFiveSecondsHavePassed) {
  // The pattern window goes with the release, while a step under way may hold on to the display.
  defaults.set("testPattern", true);
  std::vector<Duration> releasedAfter;
  // A step of 2 s is waited for, one of 8 s is cut off at 5 s, and a recovery round counts as busy
  // just as a resize does.
  for (const auto& [recovering, busy] : {std::pair{false, 2s}, {false, 8s}, {true, 2s}}) {
    // A's display must be listed at once for the set-up, and then not at all, so that the next
    // step hangs until the time set below.
    listedFrom = Instant::min();
    startA();
    listedFrom = Instant::max();
    if (recovering) {
      displays.stopCaptures({"broken"});
      advanceAlive(3s);  // The round begins, and waits for the display to be listed.
    } else {
      say(rotated);
      scheduler.advance(100ms);
    }
    listedFrom = now() + busy;
    startB();
    const Instant clash = now();
    // A's window is the one counted, and its closing marks the release. The limit of 200 steps, 20
    // s, turns a release that never comes into a failed expectation instead of an endless loop.
    for (int step = 0; step < 200 && patternWindows.openWindows == 1; ++step) {
      advanceAlive(100ms);
    }
    // The release is noticed in steps of 100 ms, so the fraction of a second is dropped before
    // comparing.
    releasedAfter.push_back(std::chrono::floor<std::chrono::seconds>(now() - clash));
  }
  EXPECT_THAT(releasedAfter, ElementsAre(2s, 5s, 2s));
}

TEST_F(Renumbering, DisplaysAreMadeAgainOnlyOnceTheReleasedOnesAreOffline) {
  // A released display lingers for a second. A must wait for that and then get unit 2, beside B,
  // which keeps unit 1.
  displays.staysOnlineFor = 1s;
  startA();
  startB();
  advanceAlive(5s);
  EXPECT_EQ(units(), "B1 A2 ");
}

TEST_F(Renumbering, AFailedRebuildFallsBackToCaptureRecovery) {
  // The turned panel makes A 768 points wide and B stays at 1024, so refusing 768 below affects A
  // alone.
  startA(rotated);
  // A's display cannot be made again for half a minute, which outlasts every identity.
  displays.accepts = [](const SoftwareDisplaySettings& settings) {
    return settings.pointsWide != 768;
  };
  startB();
  advanceAlive(30s);
  displays.accepts = [](auto&) { return true; };
  // By now the rebuild has given up, so it is the recovery rounds that bring back A's capture, the
  // second of the two.
  advanceAlive(1min);
  EXPECT_EQ(displays.captures.size(), 2);
}

using Recovery = Extend;

TEST_F(Recovery, WaitsForTheConsoleAndThenReattaches) {
  // Locking the screen stops capture with the user's code; a sleeping display with its own.
  const std::pair<std::atomic<bool>*, CaptureStop> absences[] = {
      {&console.locked, {"locked", true}}, {&console.asleep, {"asleep"}}};
  // The log runs on through both sessions, so the expected count grows with each.
  int waits = 0;
  for (const auto& [away, stop] : absences) {
    connect();
    *away = true;
    displays.stopCaptures(stop);
    advanceAlive(1min);
    EXPECT_EQ(session->status(), "Capture stopped: " + stop.description);
    EXPECT_EQ(log.count("waiting for the user before retrying"), ++waits);
    EXPECT_THAT(pictures(), ElementsAre("key")) << stop.description;
    *away = false;
    advanceAlive(3s);
    EXPECT_THAT(pictures(), ElementsAre("key", "key")) << stop.description;
    // The display stayed in place, so capture is attached again and sends a new keyframe without
    // any reconfiguration.
    EXPECT_EQ(reconfigurations(), 0);
  }

  // The same code with the user present at the console is a real stop and ends the session's work
  // instead of starting a wait.
  displays.stopCaptures({"by the user", true});
  scheduler.runUntilIdle();
  EXPECT_THAT(session->events, ElementsAre("stoppedByUser"));
}

TEST_F(Recovery, AConsoleThatIsSlowToAnswerHoldsUpNeitherMessagesNorStop) {
  // Asking the console may block. On a thread of its own it can hang here while the main queue
  // goes on.
  scheduler.giveThreadTo("sender.console");
  connect();
  console.answers.close();
  displays.stopCaptures({"locked"});
  advanceAlive(3s);
  // One waiting call shows that the recovery round has asked and is stuck, which the ping after it
  // depends on.
  ASSERT_TRUE(scheduler.runUntil([this] { return console.answers.waiting() == 1; }));
  say(R"({"type":"ping","t":5})");
  EXPECT_EQ(sent("pong").size(), 1);
  console.answers.open();
  scheduler.finishOn("sender.console");
  EXPECT_EQ(displays.captures.size(), 1);
  EXPECT_TRUE(log.contains("display still present, re-attaching capture only"));

  // Both places that ask the console are stopped in the middle of the question.
  const std::pair<const char*, std::function<void()>> askers[] = {
      {"a round",
       [this] {
         displays.stopCaptures({"locked"});
         advanceAlive(3s);
       }},
      {"a stop by the user", [this] { displays.stopCaptures({"by the user", true}); }},
  };
  for (const auto& [name, ask] : askers) {
    connect();
    console.answers.close();
    ask();
    ASSERT_TRUE(scheduler.runUntil([this] { return console.answers.waiting() == 1; })) << name;
    session->sender.stop();
    scheduler.runUntilIdle();
    // The display is released without waiting for the answer.
    EXPECT_EQ(displays.monitors.size(), 1) << name;
    console.answers.open();
    scheduler.finishOn("sender.console");
    // The late answer arrives after the stop and must bring back neither a display nor a capture,
    // nor raise an event.
    EXPECT_EQ(displays.monitors.size(), 1) << name;
    EXPECT_THAT(displays.captures, IsEmpty()) << name;
    EXPECT_THAT(session->events, IsEmpty()) << name;
  }
}

TEST_F(Recovery, AStopByTheUserActsOnlyOnTheCaptureThatStopped) {
  scheduler.giveThreadTo("sender.console");
  connect();
  console.locked = true;
  console.answers.close();
  displays.stopCaptures({"by the user", true});
  ASSERT_TRUE(scheduler.runUntil([this] { return console.answers.waiting() == 1; }));
  // While logind is asked, a turned panel has capture started afresh.
  say(rotated);
  scheduler.advance(1s);
  // Capture must already run afresh before the answer is let through, otherwise the answer would
  // rightly act on the old one.
  ASSERT_EQ(streams().back(), "h264 1536x2048");
  console.answers.open();
  scheduler.finishOn("sender.console");
  EXPECT_EQ(displays.captures.size(), 1);
  EXPECT_EQ(session->status(), "Extending to iPad (1536×2048)");
  // Long enough for a recovery round to show itself if the late answer had set one off against the
  // new capture.
  advanceAlive(10s);
  EXPECT_FALSE(log.contains("capture died"));
  EXPECT_THAT(session->events, IsEmpty());
}

TEST_F(Recovery, ADisplayThatTheSystemEndedIsBuiltAgainAtItsOwnSize) {
  connect();
  // No output is spare until the user unplugs the monitor that took the display's.
  displays.accepts = [](auto&) { return false; };
  // The highest id belongs to the virtual display, as it was made last.
  displays.terminate(displays.monitors.rbegin()->first);
  advanceAlive(20s);
  displays.accepts = [](auto&) { return true; };
  advanceAlive(1min);
  // The refusals in between must not leave a lasting mark: the display returns in its 2x mode, not
  // in the 1x one used when HiDPI is refused.
  EXPECT_EQ(displays.newest().mode, (DisplayMode{1024, 768, 2048, 1536}));
  EXPECT_EQ(displays.captures.size(), 1);
  EXPECT_FALSE(log.contains("refused"));
  EXPECT_THAT(session->events, IsEmpty());
}

TEST_F(Recovery, AppliesWhatChangedWhileCaptureWasDown) {
  connect();
  displays.stopCaptures({"broken"});
  // Arrives before the first recovery round, so there is no capture to reconfigure and the round
  // itself has to take up the new size.
  say(rotated);
  advanceAlive(3s);
  EXPECT_EQ(desktop(), (Size{768, 1024}));

  displays.stopCaptures({"broken"});
  session->sender.setDisplaySize(DisplaySize::moreSpace, pad);
  advanceAlive(3s);
  // The choice follows the turned panel, 960x1280 instead of 1280x960, and the stream keeps the
  // panel's pixels.
  EXPECT_EQ(desktop(), (Size{960, 1280}));
  EXPECT_EQ(streams().back(), "h264 1536x2048");
}

TEST_F(Recovery, TheFifthFailedRoundEndsTheSession) {
  connect();
  displays.refusesCapture = true;
  displays.stopCaptures({"broken"});
  // Time for four rounds. The fifth falls into the following minute and is the last.
  advanceAlive(14s);
  EXPECT_EQ(log.count("re-attach failed (capture refused) — falling back to full rebuild"), 4);
  EXPECT_THAT(session->events, IsEmpty());
  advanceAlive(1min);
  EXPECT_EQ(session->status(), "Capture could not be restarted");
  EXPECT_THAT(session->events, ElementsAre("disconnected"));
}

TEST_F(Recovery, MirroringOnlyReportsAStop) {
  options.mode = CaptureMode::mirror;
  connect();
  displays.stopCaptures({"gone"});
  // In extend mode a round would have begun by now and changed the status.
  advanceAlive(10s);
  EXPECT_EQ(session->status(), "Capture stopped: gone");
}

TEST_F(Recovery, ALastingCaptureOfAnotherDisplayIsReattachedThreeTimes) {
  connect();
  // Delivers a frame every 500 ms, shifted sideways by the offset, with the end included: 5 s give
  // 11 frames and 0 s gives one.
  const auto deliverFor = [&](Duration duration, double offset) {
    for (; duration >= 0s; duration -= 500ms) {
      displays.repaint(Rect{{1920 + offset, 0}, desktop()});
      advanceAlive(500ms);
    }
  };
  // A shift of 0.4 points still counts as the same display, however long it lasts, while 0.5 does
  // not.
  deliverFor(5s, 0.4);
  deliverFor(1s, 0.5);
  // One frame from the right place starts the count again, so the two wrong seconds around it do
  // not add up.
  deliverFor(0s, 0);
  deliverFor(1s, 0.5);
  EXPECT_FALSE(log.contains("re-attaching capture"));
  // The wrong place now lasts a whole minute. After three attempts the check is switched off, so
  // the session cannot go on re-attaching for ever.
  deliverFor(1min, 0.5);
  EXPECT_EQ(log.count("— re-attaching capture ("), 3);
  EXPECT_EQ(log.count("no further checks this session"), 1);
  EXPECT_EQ(displays.captures.size(), 1);
}

}  // namespace
}  // namespace tessary
