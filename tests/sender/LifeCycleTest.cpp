/*
 * Follows a session from its start to its end: what goes out before the hello, when the start
 * counts as done, and what is left after a stop. The start runs as queued work on the scheduler,
 * so a test can stop the session before or between its steps. What a failed start threw is read
 * through the start's result or as the failure text.
 */
#include "base/wire/Framing.h"
#include "sender/SessionTest.h"

namespace tessary {
namespace {

using LifeCycle = SessionTest;

TEST_F(LifeCycle, MirroringSendsOnlyPingsUntilTheHelloAndThenStreams) {
  start();
  scheduler.advance(2s);
  // Before the hello the receiver's abilities are unknown, so a ping is all that may be sent.
  EXPECT_EQ(peer().sent.size(), 1);
  EXPECT_THAT(sent("ping"),
              ElementsAre(R"({"type":"ping","drops":0,"encDrops":0,"netDrops":0,"pending":0,)"
                          R"("inp50":0.0,"inp95":0.0,"capFps":0})"));
  say(helloText());
  repaint();
  EXPECT_THAT(sent("welcome"), ElementsAre(R"({"type":"welcome","pv":3,"min":1})"));
  EXPECT_THAT(streams(), ElementsAre("h264 1920x1080"));
  EXPECT_THAT(pictures(), ElementsAre("key", "delta"));
  EXPECT_THAT(session->statuses, ElementsAre("Connected to Pad", "Mirroring to iPad (1920×1080)"));
  EXPECT_TRUE(session->start->isDone());
  EXPECT_EQ(session->framesSent, 1);
  EXPECT_EQ(*session->previewWidth, 600);
  EXPECT_THAT(displays.requests, IsEmpty());
}

TEST_F(LifeCycle, TheHelloThatCameWithAnAccessoryIsAnsweredBeforeAnythingElse) {
  options.transport = AccessoryTransport{"serial"};
  cables.firstMessage = toBytes(helloText());
  // This ping arrives together with the hello. Its pong must not overtake the welcome, which is
  // why the very first message is checked, with its frame header cut off.
  cables.sentMeanwhile = frame(asBytes(R"({"type":"ping","t":1})"));
  start();
  EXPECT_EQ(asText(peer().sent.at(0)).substr(kFrameHeaderBytes),
            R"({"type":"welcome","pv":3,"min":1})");
}

TEST_F(LifeCycle, TheOnlyFrameOfAStillScreenIsReportedWhenItsWindowEnds) {
  start();
  say(helloText());
  EXPECT_THAT(pictures(), ElementsAre("key"));
  // The picture is out, but the count is reported by the second. No later frame comes to prompt
  // the report, so the end of the window has to do it.
  EXPECT_EQ(session->framesSent, 0);
  scheduler.advance(1s);
  EXPECT_EQ(session->framesSent, 1);
}

TEST_F(LifeCycle, ASessionStoppedBeforeItsStartRunsStaysStopped) {
  // Creating the session only queues its start. The stop comes before that runs, so the start ends
  // as cancelled and no dial is made.
  session.emplace(scheduler, services(), options);
  session->sender.stop();
  scheduler.advance(1min);
  EXPECT_THROW(session->start->get(), CancellationError);
  EXPECT_THAT(cables.dials, IsEmpty());
}

TEST_F(LifeCycle, StoppingAfterAnyStepLeavesNothingBehind) {
  options.mode = CaptureMode::extend;
  defaults.set("testPattern", true);
  // The hello comes with the connection, so the whole set-up runs through the loop without a say
  // in between.
  cables.firstMessage = toBytes(helloText(5120, 2880));
  auto& loop = dynamic_cast<RunLoop&>(*scheduler.mainQueue());
  // Stops a session after 0, 1, 2 and more steps of the main loop, so that a stop falls between
  // every pair of steps in the set-up.
  for (int steps = 0;; ++steps) {
    session.emplace(scheduler, services(), options);
    int taken = 0;
    while (taken < steps && loop.runOne()) ++taken;
    session->sender.stop();
    // Taken right after the stop, to show that the work still queued reports nothing more.
    const auto statuses = session->statuses;
    scheduler.runUntilIdle();

    ASSERT_TRUE(session->start->isDone()) << steps;
    ASSERT_EQ(session->statuses, statuses) << steps;
    ASSERT_EQ(displays.monitors.size(), 1) << steps;
    ASSERT_THAT(displays.captures, IsEmpty()) << steps;
    ASSERT_EQ(patternWindows.openWindows, 0) << steps;
    for (const auto& link : network.connections)
      ASSERT_EQ(link->state(), State::cancelled) << steps;
    // The loop ran dry before the limit, so this round covered the complete set-up. The status
    // after the loop confirms that it got as far as extending.
    if (taken < steps) break;
  }
  EXPECT_THAT(session->status(), HasSubstr("Extending to"));
}

TEST_F(LifeCycle, WaitsForBothPermissions) {
  options.mode = CaptureMode::extend;
  // The permissions are separate: Screen Recording holds back the picture, while Accessibility
  // lets it run and only keeps the start from being done.
  permissions.screen = permissions.input = false;
  connect();
  advanceAlive(10s);
  EXPECT_THAT(session->statuses,
              ElementsAre("Screen Recording permission needed — see Permissions below",
                          "Connected to Pad"));
  permissions.screen = true;
  advanceAlive(2s);
  EXPECT_THAT(pictures(), ElementsAre("key"));
  EXPECT_EQ(session->status(), "Extending — grant Accessibility for touch input");
  EXPECT_FALSE(session->start->isDone());

  session->sender.stop();
  scheduler.runUntilIdle();
  // A stop during the wait for Accessibility ends the start normally, unlike one before the start
  // has run.
  EXPECT_NO_THROW(session->start->get());
}

TEST_F(LifeCycle, AStartThatCannotSucceedSaysWhy) {
  connect(helloText(2048, 1536, R"(,"videoCaps":[])"));
  EXPECT_EQ(session->failure(), "The receiver does not support the selected video codec.");
  // The codec is agreed this time, but no encoder can be had for it, which gives a different
  // message.
  encoders.offers = [](auto&) { return false; };
  connect();
  EXPECT_EQ(session->failure(),
            "This Mac's video encoder could not be started (VideoToolbox error -12908)");
  displays.lists = [](auto&) { return false; };
  connect();
  EXPECT_EQ(session->failure(), "no displays found");
}

}  // namespace
}  // namespace tessary
