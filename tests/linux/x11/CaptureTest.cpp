/*
 * Tests screen capture on an X server of its own, and the scaler without one. The fixture places a
 * 640x480 display to the right of the main one, at x = 1280, and covers it with a red window.
 * Tests then repaint, move or resize things and poll until a recording shows the expected colour,
 * since frames arrive asynchronously. Recording keeps its frames behind a mutex and hands out
 * copies of the list. Where a test claims that something did not happen, a second recording or a
 * later change shows that the capture had time to notice.
 */
#include "linux/x11/CaptureScaler.h"
#include "linux/x11/DesktopTest.h"

namespace tessary {
namespace {

constexpr Rgb kRed{200, 30, 40};
constexpr Rgb kGreen{20, 180, 60};
constexpr Rgb kBlue{30, 60, 220};

/// A running capture and what it has delivered.
class Recording {
 public:
  Recording(ScreenCapture& capture, DisplayId display, CaptureSettings settings)
      : capture_(capture) {
    // Frames kept here count against the queue depth. An unset depth is raised so that the
    // recording does not stall its own capture.
    if (settings.queueDepth == 0) settings.queueDepth = 1000;
    stream = capture.start(display, settings,
                           {.onFrame =
                                [this](CapturedFrame frame) {
                                  const std::scoped_lock lock(mutex_);
                                  frames_.push_back(std::move(frame));
                                },
                            .onStop = [this](const CaptureStop&) { ++stops; }});
  }

  std::vector<CapturedFrame> frames() const {
    const std::scoped_lock lock(mutex_);
    return frames_;
  }
  void forget() {
    const std::scoped_lock lock(mutex_);
    frames_.clear();
  }
  RgbImage picture(const CapturedFrame& frame) const {
    // Rendering at the frame's own size gives BGRA for either format, so colours can be read from
    // nv12 frames too.
    const auto image = capture_.render(*frame.pixels, frame.pixels->width, frame.pixels->height);
    return RgbImage::fromBgra(image->width, image->height, image->bgra);
  }
  /// Waits until the latest frame has that colour there.
  [[nodiscard]] bool shows(int x, int y, Rgb colour) const {
    return waitUntil([&] {
      const auto all = frames();
      return !all.empty() && picture(all.back()).at(x, y).isNear(colour);
    });
  }

 private:
  ScreenCapture& capture_;
  mutable std::mutex mutex_;
  std::vector<CapturedFrame> frames_;

 public:
  std::atomic<int> stops = 0;
  // Declared last and so destroyed first, because its callbacks use the mutex, the frames and the
  // counter above.
  std::unique_ptr<Activity> stream;
};

class CaptureTest : public DesktopTest {
 protected:
  ScreenCapture& capture = desktop.screenCapture();
  std::unique_ptr<SoftwareDisplay> display = create(640, 480);
  xcb_window_t window = client.show({1280, 0, 640, 480}, kRed);
};

TEST_F(CaptureTest, ShowsItsDisplayInEachFormatAndSize) {
  // Green covers the lower right quarter, so red and green meet in the centre. At 480x360 the
  // samples beside it are (236, 176) and (244, 184).
  client.show({1280 + 320, 240, 320, 240}, kGreen);
  ASSERT_EQ(capture.displays().size(), 2U);
  EXPECT_EQ(capture.displays()[1].width, 640);

  for (const PixelFormat format : {PixelFormat::nv12, PixelFormat::bgra}) {
    for (const auto [width, height] : {std::pair{640, 480}, {480, 360}, {1280, 960}, {150, 114}}) {
      SCOPED_TRACE(width);
      Recording recording(capture, display->id(), {width, height, format});
      ASSERT_TRUE(recording.shows(0, 0, kRed));
      // The frame is examined after its stream has ended, so its pixels must outlive the stream.
      recording.stream.reset();

      const CapturedFrame frame = recording.frames().at(0);
      EXPECT_EQ(frame.pixels->format, format);
      EXPECT_EQ(frame.screenRect, displays.bounds(display->id()));
      const RgbImage picture = recording.picture(frame);
      EXPECT_PRED2(looksLike, picture.at(width / 2 - 4, height / 2 - 4), kRed);
      EXPECT_PRED2(looksLike, picture.at(width / 2 + 4, height / 2 + 4), kGreen);
      EXPECT_PRED2(looksLike, picture.at(width - 1, height - 1), kGreen);

      const Image preview = capture.render(*frame.pixels, 101, 75).value();
      EXPECT_PRED2(looksLike, RgbImage::fromBgra(101, 75, preview.bgra).at(100, 74), kGreen);
      // The last byte is the alpha of the last pixel, which has to be opaque.
      EXPECT_EQ(preview.bgra.back(), 255);
    }
  }
  EXPECT_THROW(Recording(capture, display->id(), {641, 480}), std::runtime_error);
  EXPECT_THROW(Recording(capture, 12345, {640, 480}), std::runtime_error);
}

TEST_F(CaptureTest, OnlyChangesOfItsOwnDisplayCostAFrame) {
  const xcb_window_t nextDoor = client.show({0, 0, 1280, 720}, kBlue);
  const Recording own(capture, display->id(), {640, 480});
  const Recording other(capture, displays.mainDisplay(), {640, 360});
  ASSERT_TRUE(own.shows(0, 0, kRed));

  for (const Rgb colour : {kRed, kGreen, kBlue}) {
    client.repaint(nextDoor, colour);
    // The pointer goes to x = 1500, 1320 and 1330, all on the captured display, yet must cost no
    // frame because this recording does not draw it.
    client.movePointer(1300 + colour.red, 100);
    ASSERT_TRUE(other.shows(0, 0, colour));
  }
  client.repaint(window, kGreen);
  ASSERT_TRUE(own.shows(0, 0, kGreen));
  // One frame is the first picture and the other the green repaint. The neighbour's colours have
  // been seen by then, so their changes had their chance to add more.
  EXPECT_EQ(own.frames().size(), 2U);
}

TEST_F(CaptureTest, ABurstIsPacedAndItsLastChangeArrives) {
  const Recording recording(capture, display->id(), {64, 48, PixelFormat::bgra, false, 8ms});
  for (int round = 1; round <= 10; ++round) {
    // The green that ends each round runs from 25 to 250 and differs from the last one, so seeing
    // it proves that the final change of the burst was not lost to pacing.
    for (int step = 0; step < 100; ++step) client.repaint(window, {step, 0, 0});
    client.repaint(window, {0, 25 * round, 0});
    ASSERT_TRUE(recording.shows(5, 5, {0, 25 * round, 0}));
  }
  const auto frames = recording.frames();
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GE(frames[i].time - frames[i - 1].time, 8ms);
  }
}

TEST_F(CaptureTest, HeldPicturesStayUnchangedAndHoldTheNextOneBack) {
  Recording recording(capture, display->id(), {.width = 640, .height = 480, .queueDepth = 2});
  // The kept red and green frames use up the depth of 2, so blue must wait. The witness has no
  // such limit; once it shows blue, a count of 2 means held back and not merely late.
  const Recording witness(capture, display->id(), {640, 480});
  ASSERT_TRUE(recording.shows(0, 0, kRed));
  client.repaint(window, kGreen);
  ASSERT_TRUE(recording.shows(0, 0, kGreen));
  client.repaint(window, kBlue);
  ASSERT_TRUE(witness.shows(0, 0, kBlue));
  EXPECT_EQ(recording.frames().size(), 2U);

  const CapturedFrame held = recording.frames().front();
  // Gives up green while red stays held. The freed place must bring blue without another repaint,
  // and must not overwrite the held picture.
  recording.forget();
  EXPECT_TRUE(recording.shows(0, 0, kBlue));
  EXPECT_PRED2(looksLike, recording.picture(held).centre(), kRed);
}

TEST_F(CaptureTest, DrawsThePointerOnlyWhenAsked) {
  // The cursor is an opaque kBlue square with its hotspot in the middle. With the pointer at (100,
  // 100) of the display it covers 84 to 115 both ways, and so (90, 90).
  client.setCursor(32, 0xFF1E3CDC, 16, 16);
  client.movePointer(1280 + 100, 100);
  const Recording with(capture, display->id(), {640, 480, PixelFormat::nv12, true});
  const Recording without(capture, display->id(), {640, 480});
  EXPECT_TRUE(with.shows(90, 90, kBlue));
  EXPECT_TRUE(without.shows(90, 90, kRed));

  // The pointer itself is now next door at x = 1276, but its image spans 1260 to 1291, so the last
  // 12 columns still fall on this display.
  client.movePointer(1280 - 4, 470);
  EXPECT_TRUE(with.shows(4, 478, kBlue));
  EXPECT_TRUE(with.shows(90, 90, kRed));
  // Half-transparent black halves the red below it: (200, 30, 40) becomes (100, 15, 20).
  client.setCursor(32, 0x80000000, 16, 16);
  EXPECT_TRUE(with.shows(4, 478, {100, 15, 20}));
  client.movePointer(10, 10);
  EXPECT_TRUE(with.shows(4, 478, kRed));
}

TEST_F(CaptureTest, FollowsItsDisplayAndStopsWithIt) {
  // Windows keep their X coordinates when displays move. Once the display lies left of the main
  // one it takes up X's origin, and this window is on it.
  client.show({0, 0, 800, 600}, kBlue);
  const Recording recording(capture, display->id(), {640, 480});
  ASSERT_TRUE(recording.shows(0, 0, kRed));

  ASSERT_EQ(displays.move(display->id(), {-640, 0}), 0);
  EXPECT_TRUE(recording.shows(639, 479, kBlue));
  // Lies in the bottom right corner of the coming 800x600 area. The frames stay 640x480, so that
  // corner is still at (639, 479).
  client.show({700, 500, 100, 100}, kGreen);
  ASSERT_TRUE(display->apply({800, 600}));
  EXPECT_TRUE(recording.shows(639, 479, kGreen));
  // The right edge stays at 0, so growing from 640 to 800 moves the left edge to -800.
  EXPECT_EQ(recording.frames().back().screenRect, (Rect{{-800, 0}, {800, 600}}));
  EXPECT_EQ(recording.stops, 0);

  server.xrandr({"--output", "DUMMY1", "--off"});
  EXPECT_TRUE(waitUntil([&] { return recording.stops == 1; }));
}

TEST_F(CaptureTest, NeitherStopsNorFailsToStartWhileXMovesItsDisplayAway) {
  std::vector<std::unique_ptr<Recording>> recordings;
  for (int one = 0; one < 4; ++one) {
    recordings.push_back(
        std::make_unique<Recording>(capture, display->id(), CaptureSettings{640, 480}));
    ASSERT_TRUE(recordings.back()->shows(0, 0, kRed));
  }
  // X takes output after output from the display while captures run and start on it, so that
  // some of them look for the display while it is moving. The move onto an output that was never
  // used takes longest, for the server probes its outputs then.
  std::atomic<int> refusedStarts = 0;
  {
    const auto startAgainAndAgain = [&](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        try {
          const Recording once(capture, display->id(), {640, 480});
        } catch (const std::runtime_error&) {
          ++refusedStarts;
        }
      }
    };
    const std::jthread one(startAgainAndAgain);
    const std::jthread another(startAgainAndAgain);
    for (int move = 0; move < 13; ++move) {
      const auto shown = server.monitors();
      // The entry's first word names the output in use, and plugging a monitor into it makes X
      // take it away.
      const std::string taken = shown.back().substr(0, shown.back().find(' '));
      client.plugMonitorInto(taken);
      // The space after the name keeps DUMMY1 from matching DUMMY10.
      ASSERT_TRUE(waitUntil([&] { return log.contains("X took " + taken + " "); }));
    }
  }
  // Both threads were stopped and joined at the end of the block, so the count is final.
  EXPECT_EQ(refusedStarts, 0);
  for (const auto& recording : recordings) ASSERT_EQ(recording->stops, 0);
  client.repaint(window, kBlue);
  EXPECT_TRUE(recordings.front()->shows(639, 479, kBlue));
}

TEST_F(CaptureTest, SessionsOnSeveralThreadsDoNotStopEachOther) {
  const std::string before = server.configuration();
  // Two of the three sessions ask for the same place, and all of them turn their display from
  // 320x240 to 240x320. The layout thus changes under the other captures, none of which may stop.
  const auto session = [&](Point origin) {
    for (int round = 0; round < 5; ++round) {
      const auto own = create(320, 240);
      const Recording recording(capture, own->id(), {320, 240});
      EXPECT_EQ(displays.move(own->id(), origin), 0);
      EXPECT_TRUE(own->apply({240, 320}));
      EXPECT_TRUE(waitUntil([&] {
        const auto frames = recording.frames();
        return !frames.empty() && frames.back().screenRect->size == Size{240, 320};
      }));
      desktop.inputEvents().post(MouseEvent{.location = origin});
      EXPECT_NE(desktop.pointer().location(), std::nullopt);
      EXPECT_EQ(recording.stops, 0);
    }
  };
  {
    const std::jthread left(session, Point{-320, 0});
    const std::jthread alsoLeft(session, Point{-320, 0});
    const std::jthread above(session, Point{0, -240});
  }
  // The displays went away with their rounds and the threads have been joined, so the layout must
  // be the old one again.
  EXPECT_EQ(server.configuration(), before);
}

TEST_F(CaptureTest, AHandlerMayDestroyItsStream) {
  std::mutex mutex;
  std::unique_ptr<Activity> stream;
  // Ends the stream from within its own callback, so ending it must not wait for that callback to
  // return.
  const auto drop = [&](const CapturedFrame&) {
    const std::scoped_lock lock(mutex);
    stream.reset();
  };
  {
    // Held until the assignment is done. Otherwise a frame arriving before that would reset a
    // pointer that is still empty, and the stream would then be stored after all.
    const std::scoped_lock lock(mutex);
    stream = capture.start(display->id(), {640, 480}, {.onFrame = drop});
  }
  EXPECT_TRUE(waitUntil([&] {
    const std::scoped_lock lock(mutex);
    return !stream;
  }));
}

TEST_F(CaptureTest, ALostServerEndsEverythingQuietly) {
  const Recording recording(capture, display->id(), {640, 480});
  server.kill();
  EXPECT_TRUE(waitUntil([&] { return recording.stops == 1 && capture.displays().empty(); }));
  EXPECT_TRUE(waitUntil([&] { return log.count("was lost") == 1; }));
  EXPECT_THROW(Recording(capture, display->id(), {640, 480}), std::runtime_error);
  EXPECT_FALSE(display->apply({800, 600}));
  EXPECT_EQ(displays.create({}, {800, 600}), nullptr);
  EXPECT_EQ(desktop.pointer().location(), std::nullopt);
  EXPECT_EQ(desktop.pointer().image(), nullptr);
  EXPECT_FALSE(desktop.permissions().canCaptureScreen());
  // There is no result to check: it is enough that the call returns without a server.
  desktop.inputEvents().post(MouseEvent{.kind = MouseEvent::Kind::down});
}

TEST(CaptureScaler, KeepsThinLines) {
  // Every fourth column of 65 is white.
  Bytes bgra(65 * 64 * 4);
  // i / 4 is the pixel and % 65 its column, so columns 0, 4, 8 up to 64 are white.
  for (std::size_t i = 0; i < bgra.size(); ++i) bgra[i] = i / 4 % 65 % 4 == 0 ? 255 : 0;
  const auto row = [&](int sourceWidth, int side) {
    CaptureScaler scaler;
    const PixelBuffer source{PixelFormat::bgra, sourceWidth, 64, {{{bgra.data(), 65 * 4}}}};
    // Points at the eighth pixel from the right in the first row. The stride stays 65 pixels even
    // when the source is said to be 64 wide.
    const std::uint8_t* last = scaler.scale(source, side, side).planes[0].data + 4 * (side - 8);
    return std::vector<int>{last[0], last[4], last[8], last[12]};
  };
  // From 65 to 64 pixels are copied one to one, so column 56 stays pure white. Doubling maps 120
  // to 123 onto 60, 60, 61 and 61. At 15 each pixel spans about 4.3 columns, roughly one of them
  // white, which gives a grey near 64.
  EXPECT_THAT(row(65, 64), testing::ElementsAre(255, 0, 0, 0));
  EXPECT_THAT(row(64, 128), testing::ElementsAre(255, 255, 0, 0));
  EXPECT_THAT(row(64, 15), testing::Each(testing::AllOf(testing::Gt(30), testing::Lt(100))));
}

}  // namespace
}  // namespace tessary
