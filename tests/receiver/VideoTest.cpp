/*
 * Feeds encoded pictures to the receiver and checks what it shows, how it recovers from damage and
 * which figures it reports. A picture travels as a framed payload, optionally behind a JSON timing
 * header, and comes out either through the display layer or through the decoded-frame handler;
 * both append to the same list, so the same checks serve both paths. Pictures of a clip depend on
 * earlier ones, so a test has to start at index 0 or 3, the keyframes, and go on in order. Figures
 * are gathered in windows of one second that are closed by an arriving picture.
 */
#include <random>

#include "EncodedClip.h"
#include "ReceiverFixture.h"
#include "linux/decode/PictureConversion.h"

namespace tessary {

namespace {

using enum VideoCodec;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;
using testing::SizeIs;

/// Rounding and libyuv's 8-bit coefficients stay within this; a wrong matrix or range does not.
constexpr int kTolerance = 6;

// Checks the first and the last pixel, which lie in the left and the right colour. Both have to
// match, so swapped channels, a wrong matrix or a shifted picture edge show up.
void expectShows(const DecodedPicture& picture, const EncodedClip& clip) {
  ASSERT_EQ(std::pair(picture.width, picture.height), std::pair(clip.width, clip.height));
  Bytes bgra(std::size_t{4} * clip.width * clip.height);
  convertToBgra(picture, bgra.data(), 4 * clip.width);
  const auto rgbAt = [&](std::size_t i) {
    // The bytes are in the order blue, green, red, alpha, so they are read backwards to get RGB.
    // Alpha is not compared.
    return std::array<int, 3>{bgra[i + 2], bgra[i + 1], bgra[i]};
  };
  EXPECT_THAT(rgbAt(0), Pointwise(DoubleNear(kTolerance), EncodedClip::kLeftRgb));
  EXPECT_THAT(rgbAt(bgra.size() - 4), Pointwise(DoubleNear(kTolerance), EncodedClip::kRightRgb));
}

class ReceiverVideo : public ReceiverFixture {
 protected:
  // Offers HEVC, without which a streamConfig for it would be refused. The sender member has
  // already connected when this body runs.
  ReceiverVideo() { receiver.setDecodeLimits({}, {}, VideoCapability{}); }

  void useDecoderPath() {
    // The preference and the handler together select the decoder path. Capture times are recorded
    // on this path alone, so tests that read captureTimes must call this first.
    defaults.set("metalRenderer", true);
    receiver.setOnDecodedFrame([this](DecodedPicturePtr picture, std::optional<double> captureMs) {
      shown.push_back(std::move(picture));
      captureTimes.push_back(captureMs);
    });
  }
  /// The pictures shown since the last call.
  std::vector<DecodedPicturePtr> takeShown() {
    // A null marks a removed image and would spoil the counts of pictures.
    std::erase(shown, nullptr);
    return std::exchange(shown, {});
  }
  void play(const EncodedClip& clip) {
    for (const Bytes& picture : clip.pictures) deliver(sender, picture);
  }
  void deliverStamped(ByteView picture, const Json& header) {
    // The header stands directly before the first four-byte start code, with no separator or
    // length of its own.
    Bytes payload = toBytes(header.dump());
    append(payload, picture);
    deliver(sender, payload);
  }
  /// A picture whose slice header is nonsense.
  void deliverDamage() { deliver(sender, Bytes{0, 0, 0, 1, 0x41, 0x80, 0, 0x10, 0xFF, 0xFF}); }

  const EncodedClip small{h264, 100, 70};
  const Sender sender = connect();
  std::vector<std::optional<double>> captureTimes;
  // The fixed seed makes the cuts and the damage the same in each run.
  std::mt19937 random{1};
};

struct ReceiverVideoPaths : ReceiverVideo, testing::WithParamInterface<bool> {
  ReceiverVideoPaths() {
    if (GetParam()) useDecoderPath();
  }
};

INSTANTIATE_TEST_SUITE_P(, ReceiverVideoPaths, testing::Bool(),
                         [](const auto& path) { return path.param ? "Decoder" : "Layer"; });

TEST_P(ReceiverVideoPaths, ShowsEveryPictureAtOnceAcrossSizesCodecsAndMatrices) {
  const std::pair<const char*, EncodedClip> streams[] = {
      {"h264", small},
      {"h264", {h264, 320, 182, "bt709"}},
      {"HEVC", {hevc, 132, 74, "bt709", "pc"}},
      {"hevc", {hevc, 192, 108}},
      {"h264", {h264, 100, 70, "smpte170m", "pc"}},
  };
  for (const auto& [codec, clip] : streams) {
    SCOPED_TRACE(fmt::format("{} {}", codec, clip.width));
    tell(sender, {{"type", "streamConfig"}, {"codec", codec}});
    for (const Bytes& picture : clip.pictures) {
      const Bytes framed = frame(picture);
      for (ByteView rest = framed; !rest.empty(); settle()) {
        // Pieces of 1 to 40 bytes can split the length header as well as the payload, so the
        // receiver has to join frames across reads.
        const std::size_t cut = std::min<std::size_t>(1 + random() % 40, rest.size());
        sender->deliver(rest.first(cut));
        rest = rest.subspan(cut);
      }
      const auto pictures = takeShown();
      // One picture must come out for each one that goes in. A decoder that held pictures back
      // would give none here.
      ASSERT_THAT(pictures, SizeIs(1));
      expectShows(*pictures[0], clip);
    }
    EXPECT_EQ(receiver.status.get(), fmt::format("Receiving {}×{}", clip.width, clip.height));
  }
  EXPECT_EQ(receiver.videoSize.get(), (Size{100, 70}));
  // Each of the five streams has two keyframes, but the second brings the same format, so it
  // builds no new description.
  EXPECT_EQ(log.count("format description built"), 5);
  EXPECT_TRUE(log.contains("built: 320x182 primaries=- transfer=- matrix=bt709"));
  EXPECT_EQ(log.count("display path: metal=true sink=true"), GetParam() ? 1 : 0);
}

TEST_P(ReceiverVideoPaths, RecoversFromAnyCorruptionAtTheNextKeyframe) {
  for (const auto& [codec, clip] : {std::pair("h264", small), {"hevc", {hevc, 132, 74}}}) {
    tell(sender, {{"type", "streamConfig"}, {"codec", codec}});
    for (int round = 0; round < 100; ++round) {
      // Copies each picture on purpose: the damage must not reach the clip, whose pictures are
      // used again in the next round.
      for (Bytes picture : std::span(clip.pictures).first(3)) {
        // Even rounds hit any byte. Odd rounds stay within the first 80, so that the headers at
        // the front are damaged more often than chance would do it in a large picture.
        const std::size_t reach =
            round % 2 == 0 ? picture.size() : std::min<std::size_t>(picture.size(), 80);
        for (int i = 0; i < 3; ++i) picture[random() % reach] = random();
        deliver(sender, picture);
      }
      takeShown();
      // The last three pictures start with a keyframe, so they must all be shown whatever the
      // damage before them left behind.
      for (const Bytes& picture : std::span(clip.pictures).last(3)) deliver(sender, picture);
      const auto pictures = takeShown();
      ASSERT_THAT(pictures, SizeIs(3)) << codec << " round " << round;
      expectShows(*pictures.back(), clip);
    }
  }
  EXPECT_TRUE(log.contains("format description FAILED: "));
  EXPECT_EQ(log.contains("display layer failed ("), !GetParam());
  // Nothing here advances the clock, so the limit of one request a second lets a single one
  // through in all 200 rounds. The display layer path asks for none.
  EXPECT_THAT(sent(sender, "kf"), SizeIs(GetParam() ? 1 : 0));
}

TEST_F(ReceiverVideo, AsksForAKeyframeOnceASecondAndLogsEverySixtiethError) {
  useDecoderPath();
  play(small);
  for (int i = 0; i < 59; ++i) deliverDamage();
  // The first error asked for a keyframe at 0 s. The sixtieth comes exactly one second later,
  // which is still too soon, and one more millisecond allows the second request.
  scheduler.advance(1s);
  deliverDamage();
  EXPECT_THAT(sent(sender, "kf"), SizeIs(1));
  EXPECT_EQ(log.count("decode call error: "), 1);
  EXPECT_EQ(receiver.perf->decodeFlushes, 60);
  scheduler.advance(1ms);
  deliverDamage();
  EXPECT_THAT(sent(sender, "kf"), SizeIs(2));
  // Errors 1 and 61 are logged, which is why the first 60 left one line.
  EXPECT_TRUE(log.contains("(61 total)"));
}

TEST_F(ReceiverVideo, ShowsNothingBeforeParameterSetsOrWhilePaused) {
  // Picture 1 is not a keyframe and brings no parameter sets, so there is nothing to decode it
  // with.
  deliver(sender, small.pictures[1]);
  receiver.setRenderingPaused(true);
  deliver(sender, small.pictures[0]);
  EXPECT_THAT(takeShown(), SizeIs(0));
  // A paused receiver still reads the parameter sets and so knows the size.
  EXPECT_EQ(receiver.videoSize.get(), (Size{100, 70}));

  receiver.setRenderingPaused(false);
  // The repeated call changes nothing and must not ask for a second keyframe.
  receiver.setRenderingPaused(false);
  EXPECT_THAT(sent(sender, "kf"), SizeIs(1));
  deliver(sender, small.pictures[3]);
  EXPECT_THAT(takeShown(), SizeIs(1));

  // The new sender takes over, which removes the image. Parameter sets from the old session do not
  // carry over, so its picture 4 is not shown.
  deliver(connect(), small.pictures[4]);
  EXPECT_THAT(shown, ElementsAre(nullptr));
}

TEST_F(ReceiverVideo, KeepsItsCodecWhenTheSenderPicksOneItDidNotOffer) {
  // Withdraws the HEVC offer that the fixture made.
  receiver.setDecodeLimits({}, {}, {});
  deliver(sender, small.pictures[0]);
  tell(sender, {{"type", "streamConfig"}, {"codec", "HEVC"}});
  deliver(sender, small.pictures[1]);
  EXPECT_THAT(takeShown(), SizeIs(2));
  EXPECT_TRUE(log.contains("unsupported stream codec selected: hevc"));
}

TEST_F(ReceiverVideo, ReportsLatenciesInEveryFifthWindow) {
  useDecoderPath();
  pong(sender, 4.5, 1000);
  for (int picture = 0; picture < 250; ++picture) {
    scheduler.advance(20ms);
    EXPECT_THAT(sent(sender, "stats"), SizeIs(0));
    // The sender's clock is 1000 ms ahead, so this is a capture 15.5 ms ago, reported as 16.
    // Presentation 4.25 ms after arrival makes 19.75, reported as 20, and the 4.5 ms round trip is
    // reported as 5.
    const double captureMs = nowMs() + 1000 - 15.5;
    deliverStamped(small.pictures[picture % 6], {{"cap", captureMs}, {"snd", captureMs + 3}});
    receiver.recordPresented(scheduler.clock().uptime() + 0.00425, captureTimes.back());
  }
  // 250 pictures at 20 ms fill five windows, so the last one triggers the first report. The check
  // inside the loop shows that none came earlier.
  Json report = sent(sender, "stats").at(0);
  // The rate depends on the encoded sizes, so it is compared with the receiver's own figure and
  // then taken out of the exact comparison.
  EXPECT_NEAR(report["mbps"].get<double>(), receiver.perf->mbps, 0.05);
  report.erase("mbps");
  EXPECT_EQ(report, Json::parse(R"({"type":"stats","transport":"WiFi","codec":"H.264","fps":50,
      "e2e50":16,"e2e95":16,"enc50":3,"rtt":5,"stalls":0,"cur":0,"curLost":0,"inp50":0,"capFps":0,
      "dec50":0,"ph50":20,"ph95":20,"offsetKnown":true,"int50":20,"int95":20,"hitch":0})"));
  EXPECT_THAT(receiver.perf->samples, SizeIs(120));

  scheduler.advance(1s);
  // A capture time that is not a number counts as none, and the picture is still shown. The loop
  // ended on picture 3 of the clip, so 4 and 5 follow in decoding order.
  deliverStamped(small.pictures[4], {{"cap", "soon"}});
  EXPECT_EQ(captureTimes.back(), std::nullopt);
  EXPECT_EQ(receiver.perf->e2eP50, 0);
  EXPECT_EQ(receiver.fps.get(), 1);

  Bytes indented = toBytes(R"( {"cap":1000})");
  append(indented, small.pictures[5]);
  deliver(sender, indented);
  EXPECT_EQ(captureTimes.back(), 1000);
}

TEST_F(ReceiverVideo, ReadsATimingHeaderOnlyBelowTheControlMessageLimit) {
  constexpr std::size_t kLimitBytes = 32'768;
  useDecoderPath();
  const std::pair<std::size_t, std::optional<double>> cases[] = {
      {kLimitBytes - 1, 1000},
      {kLimitBytes, std::nullopt},
      {kLimitBytes + 1, std::nullopt},
  };
  for (const auto& [length, captureMs] : cases) {
    std::string header = R"({"cap":1000})";
    // Trailing spaces keep the JSON valid, so the length alone decides whether it is read. All
    // three pictures are shown; from 32768 bytes on just the capture time is lost.
    header.resize(length, ' ');
    Bytes payload = toBytes(header);
    append(payload, small.pictures[0]);
    captureTimes.clear();
    deliver(sender, payload);
    ASSERT_THAT(captureTimes, SizeIs(1)) << length;
    EXPECT_EQ(captureTimes[0], captureMs) << length;
  }
}

TEST_F(ReceiverVideo, AWindowCountsStallsHitchesAndWhatTheSenderSays) {
  pong(sender, 0, 0);
  tell(sender, {{"type", "ping"}, {"drops", 3}, {"netDrops", 2}, {"pending", 1}, {"inp50", 1.5}});
  // A value of the wrong type leaves the earlier figure in place: pending stays 1, and the fields
  // that are absent keep theirs too.
  tell(sender, {{"type", "ping"}, {"pending", "many"}, {"capFps", 60}});
  const Sender flow = cursorListener().accept({kSenderHost, 1});
  for (const int sequence : {7, 8, 11, 10}) {
    flow->deliver(asBytes(Json{{"type", "cursor"}, {"s", sequence}}.dump()));
  }
  connect("127.0.0.1");  // A mere newcomer does not change the session's transport.

  // The intervals add up to exactly 1000 ms, so the sixth picture closes the window. The first has
  // no predecessor, which leaves five samples with a mean of 149 / 5 = 29.8. An interval of 51 ms
  // is a stall and 50 ms is not, but both are hitches. Of the latencies, -50 and 5000 are
  // discarded, -20 counts as 0, and 4999 is kept.
  const std::pair<Duration, double> pictures[] = {{851ms, -50}, {16ms, -20}, {16ms, 5000},
                                                  {16ms, 10},   {50ms, 30},  {51ms, 4999}};
  for (const auto& [interval, latencyMs] : pictures) {
    scheduler.advance(interval);
    deliverStamped(small.pictures[0], {{"cap", nowMs() - latencyMs}, {"snd", nowMs()}});
  }
  PerfStats stats = receiver.perf.get();
  EXPECT_GT(std::exchange(stats.mbps, 0), 0);
  EXPECT_EQ(stats, (PerfStats{.fps = 6,
                              .avgFrameMs = 29.8,
                              .maxFrameMs = 51,
                              .stalls = 1,
                              .samples = {16, 16, 16, 50, 51},
                              .e2eP50 = 30,
                              .e2eP95 = 4999,
                              .encodeP50 = 30,
                              .e2eSamples = {0, 10, 30, 4999},
                              .transport = "WiFi",
                              .codec = "H.264",
                              .hitches = 2,
                              .cursorPerSec = 3,
                              .cursorLost = 3,
                              .macDrops = 5,
                              .macEncDrops = 3,
                              .macNetDrops = 2,
                              .macPending = 1,
                              .inputP50 = 1.5,
                              .capFps = 60}));
}

TEST_F(ReceiverVideo, APeersFiguresCannotOverflowACounter) {
  const Sender cable = connect("10.0.0.2", InterfaceType::wiredEthernet);
  tell(cable, {{"type", "ping"}, {"encDrops", INT64_MAX}, {"netDrops", INT64_MAX}});
  const Sender flow = cursorListener().accept({"10.0.0.2", 1});
  // These steps lose about 2^63 messages at a time, far more than the counter holds, so it has to
  // stop at INT32_MAX instead of wrapping round. The drop figures above would likewise overflow
  // when added.
  for (const std::uint64_t sequence : {UINT64_C(1), UINT64_MAX / 2, UINT64_MAX, UINT64_C(2)}) {
    flow->deliver(asBytes(Json{{"type", "cursor"}, {"s", sequence}}.dump()));
  }
  scheduler.advance(1s);
  deliver(cable, small.pictures[0]);
  EXPECT_EQ(receiver.perf->transport, "Cable");
  EXPECT_GE(receiver.perf->macDrops, INT32_MAX);
  EXPECT_EQ(receiver.perf->cursorLost, INT32_MAX);
}

TEST_F(ReceiverVideo, ASenderOverLoopbackCameByUsb) {
  std::vector<std::string> transports;
  // Each connection comes over the same interface type, so the host alone decides. The Wi-Fi hosts
  // in between would reveal a transport left over from the sender before.
  for (const char* host : {"127.0.0.1", kSenderHost, "::1", kSenderHost, "localhost"}) {
    const Sender sender = connect(host);
    tell(sender, {{"type", "ping"}});
    scheduler.advance(1s);
    deliver(sender, small.pictures[0]);
    transports.push_back(receiver.perf->transport);
  }
  EXPECT_THAT(transports, ElementsAre("USB", "WiFi", "USB", "WiFi", "USB"));
}

TEST(VideoPayload, SplitsOnFourByteStartCodesOnly) {
  const Bytes bytes{'x', 0, 0, 0, 1, 0, 0, 0, 1, 7, 0, 0, 1, 8, 0, 0, 0, 0, 1, 9, 0, 0, 0, 1};
  VideoPayload payload(bytes);
  // Bytes before the first start code are skipped, and two adjacent codes make no empty unit. The
  // three-byte code stays inside the unit, and of the four zeros before the next 1, the first
  // still belongs to it. The code at the very end opens no unit.
  EXPECT_EQ(toBytes(payload.nextUnit().value()), (Bytes{7, 0, 0, 1, 8, 0}));
  EXPECT_EQ(toBytes(payload.nextUnit().value()), Bytes{9});
  EXPECT_FALSE(payload.nextUnit());
  EXPECT_FALSE(VideoPayload(Bytes{0, 0, 1, 7}).nextUnit());
}

}  // namespace

}  // namespace tessary
