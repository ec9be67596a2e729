/*
 * Plays a receiver against a whole session on a manual clock and checks which screen changes
 * become pictures, and with which codec. Repaints are spaced 17 ms apart or come in bursts, the
 * link is stalled or broken, and the encoder is made to refuse or fail. The outcome is read from
 * what the newest connection carried, from the log and from the counters of the fakes. Those lists
 * start empty on a new connection, so expectations after a reconnect cover the new link alone.
 */
#include "sender/SessionTest.h"

namespace tessary {
namespace {

using Pacing = SessionTest;

TEST_F(Pacing, ABurstIsThinnedAndItsLastFrameFollows) {
  connect();
  scheduler.advance(17ms);
  // With no time between them, one of the five repaints is encoded at once and four count as
  // encDrops. The last is held and goes out 17 ms later without another repaint, which makes three
  // submissions with the opening picture.
  for (int change = 0; change < 5; ++change) displays.repaint();
  scheduler.runUntilIdle();
  EXPECT_EQ(pictures().size(), 2);
  scheduler.advance(17ms);
  EXPECT_EQ(pictures().size(), 3);
  advanceAlive(1min);
  EXPECT_EQ(encoders.framesSubmitted, 3) << "a still screen costs nothing";
  EXPECT_THAT(sent("ping").front(), HasSubstr(R"("encDrops":4,"netDrops":0)"));
}

TEST_F(Pacing, AStalledLinkHoldsThreePicturesAndThenGetsThePresent) {
  connect();
  peer().setStalled(true);
  // The opening picture is already out. Three of the fifty stay pending and the other 47 are
  // dropped, hence four pictures in all.
  for (int change = 0; change < 50; ++change) repaint();
  EXPECT_EQ(pictures().size(), 4);
  say(R"({"type":"stats"})");
  // The drop count covers the time since the previous report, so the second report shows 0 while
  // the three sends are still pending.
  say(R"({"type":"stats"})");
  EXPECT_TRUE(log.contains(R"(PHONE-STATS {"type":"stats"} | mac enc↓=0 net↓=47 pending=3)"));
  EXPECT_TRUE(log.contains("net↓=0 pending=3"));

  peer().setStalled(false);
  // No repaint happens here: the fifth picture is the screen's latest state, sent because the link
  // drained.
  scheduler.advance(1s);
  EXPECT_EQ(pictures().size(), 5);
}

TEST_F(Pacing, SendsOfATornDownConnectionNoLongerCount) {
  connect();
  peer().setStalled(true);
  for (int change = 0; change < 3; ++change) repaint();
  breakLink();
  scheduler.advance(1s);
  peer().setStalled(true);
  // Three sends were still pending when the old link broke. If they counted against the new one,
  // its limit of three would be used up before its first picture.
  for (int change = 0; change < 10; ++change) repaint();
  EXPECT_THAT(pictures(), ElementsAre("key", "delta", "delta"));
}

TEST_F(Pacing, APictureOfAnEarlierCaptureIsNeverSent) {
  scheduler.giveThreadTo("sender.encode");
  connect();
  ASSERT_TRUE(scheduler.runUntil([this] { return pictures().size() == 1; }));
  encoders.encoding.close();
  repaint();
  // The encoder must be holding the old picture before the new hello arrives, otherwise there
  // would be nothing outdated to discard.
  ASSERT_TRUE(scheduler.runUntil([this] { return encoders.encoding.waiting() == 1; }));
  // A smaller panel has capture started afresh, while the encoder still works on the old picture.
  say(helloText(1024, 768));
  scheduler.advance(1s);
  encoders.encoding.open();
  ASSERT_TRUE(scheduler.runUntil([this] { return streams().back() == "h264 1024x576"; }));
  ASSERT_TRUE(scheduler.runUntil([this] { return pictures().size() >= 2; }));
  // Draining the encoder's thread gives a late delta of the old capture its chance to appear
  // before the list is compared.
  scheduler.finishOn("sender.encode");
  EXPECT_THAT(pictures(), ElementsAre("key", "key"));
}

TEST_F(Pacing, ThePreviewComesAtMostOnceASecondAndNeverWhileTheLinkIsDown) {
  connect();
  std::vector<int> previews{*session->previews};
  // Fifty repaints take 850 ms, which stays inside the second that began with the first preview.
  for (int change = 0; change < 50; ++change) repaint();
  previews.push_back(*session->previews);
  advanceAlive(1s);
  repaint();
  previews.push_back(*session->previews);
  advanceAlive(1s);
  breakLink();
  repaint();
  previews.push_back(*session->previews);
  EXPECT_THAT(previews, ElementsAre(1, 1, 2, 2));
}

TEST_F(Pacing, AKeyframeRequestOutlastsEncoderFailures) {
  connect();
  say(R"({"type":"kf"})");
  // An encoder may also answer a forced keyframe with a picture that builds on earlier ones.
  const EncodedPicture delta{.data = toBytes(std::string_view("\0\0\0\5delta", 9))};
  // The last of the four results is a valid delta. It is sent, but it does not settle the request,
  // so a key still has to follow.
  for (const EncodeResult& failure :
       {EncodeResult{.submitStatus = -5}, EncodeResult{.outputStatus = -6}, EncodeResult{},
        EncodeResult{.picture = delta}}) {
    encoders.failure = failure;
    repaint();
  }
  encoders.failure.reset();
  scheduler.advance(2s);
  EXPECT_THAT(pictures(), ElementsAre("key", "delta", "key"));
  EXPECT_TRUE(log.contains("VTCompressionSessionEncodeFrame failed: -5 (1 since last report)"));
  EXPECT_TRUE(log.contains("encoder output rejected: status -6 (1 since last report)"));
  EXPECT_TRUE(log.contains("encoder output rejected: nil buffer despite noErr (1 since"));
}

TEST_F(Pacing, SettingsReachTheCaptureAndTheEncoder) {
  defaults.set("pixfmt", std::string("bgra"));
  defaults.set("localCursor", false);
  // Refusing low latency rate control forces the fallback that the log line below names.
  encoders.offers = [](const EncoderSettings& s) { return !s.lowLatencyRateControl; };
  options.quality = StreamQuality::fast;
  // The pointer is on the screen, so the absence of cursor messages comes from the setting and not
  // from a lack of positions.
  pointer.at = Point{5, 5};
  connect(helloText(2048, 1536, R"(,"displayMaxFrameRate":30)"));
  EXPECT_EQ(displays.captures.at(0)->settings.pixelFormat, PixelFormat::bgra);
  EXPECT_TRUE(displays.captures.at(0)->settings.showsCursor);
  EXPECT_THAT(sent("cursor"), IsEmpty());
  EXPECT_TRUE(log.contains(
      "encoder ready: 960x540 H264 6Mbps @30fps quality=fast lowLatencyRC=false (fallback)"));
  // Sixty repaints at 17 ms last 1020 ms. At 30 frames a second about every other one is sent: 30,
  // plus the opening picture.
  for (int change = 0; change < 60; ++change) repaint();
  EXPECT_EQ(pictures().size(), 31);
}

class Hevc : public SessionTest {
 protected:
  Hevc() {
    encoders.offers = [](auto&) { return true; };
  }
  const std::string hello = helloText(2048, 1536, kDecodesHevc);
};

TEST_F(Hevc, IsHeldBackOnANewLinkUntilItsHello) {
  connect(hello);
  EXPECT_THAT(streams(), ElementsAre("hevc 1920x1080"));
  breakLink();
  scheduler.advance(1s);
  // Until the hello arrives the new link gets neither a stream description nor a picture, though
  // the previous link had already settled on HEVC.
  repaint();
  EXPECT_THAT(peer().sent, IsEmpty());
  say(hello);
  repaint();
  EXPECT_THAT(streams(), ElementsAre("hevc 1920x1080"));
  EXPECT_THAT(pictures(), ElementsAre("key"));
}

TEST_F(Hevc, GivesWayToH264AtASizeThatItCannotEncode) {
  // Extend mode encodes the panel's full 2048x1536, and HEVC is offered here at a width of 1920
  // alone.
  encoders.offers = [](auto& s) { return s.codec == VideoCodec::h264 || s.width == 1920; };
  options.mode = CaptureMode::extend;
  connect(hello);
  EXPECT_THAT(streams(), ElementsAre("h264 2048x1536"));
  EXPECT_EQ(log.count("HEVC encoder unavailable at 2048x1536; using H.264"), 1);
}

TEST_F(Hevc, GivesWayToH264WhenItCannotBePrepared) {
  encoders.prepareStatus = -9;
  connect(hello);
  EXPECT_THAT(streams(), ElementsAre("h264 1920x1080"));
  EXPECT_TRUE(log.contains(
      "HEVC encoder failed (HEVC encoder could not prepare (status -9)); falling back to H.264"));
}

TEST_F(Hevc, GivesWayToH264AfterThirtyFailuresInARow) {
  connect(hello);
  // Fails the given number of frames and then lets one succeed, which ends the run of failures.
  const auto fail = [&](int frames) {
    encoders.failure = EncodeResult{.outputStatus = -1};
    for (int frame = 0; frame < frames; ++frame) repaint();
    encoders.failure.reset();
    repaint();
  };
  fail(29);
  // 58 failures in total, but the good frame between the two runs resets the count, so HEVC stays.
  fail(29);
  EXPECT_THAT(streams(), ElementsAre("hevc 1920x1080"));
  fail(30);
  EXPECT_EQ(pictures().back(), "key");
  // Failures after the switch change nothing more: H.264 has no further codec to give way to.
  fail(60);
  EXPECT_THAT(streams(), ElementsAre("hevc 1920x1080", "h264 1920x1080"));
}

}  // namespace
}  // namespace tessary
