/*
 * Runs real sessions that extend an X desktop onto scripted receivers, and follows them from the
 * monitor that appears to the picture that arrives. A test lets a receiver say hello, starts a
 * session, waits for the monitor, paints a window on it and waits for that colour at the receiver.
 * The later tests disturb this: monitors are moved, turned off or lose their output, links change,
 * and sessions stop halfway. Several compare the server's configuration before and after, as a
 * session must leave nothing behind.
 */
#include "base/sizing/DisplaySizeStore.h"
#include "base/text/Encoding.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/pairing/ReceiverCertificate.h"
#include "support/Wait.h"
#include "support/services/Cable.h"
#include "system/session/RealSession.h"

namespace tessary {
namespace {

using testing::Contains;
using testing::ElementsAre;
using Kind = SeenInput::Kind;

// At the usual 2x canvas this panel gets a monitor of half its size each way, 1024x768.
constexpr PixelSize kPanel{2048, 1536};
const std::string kPrimary = "DUMMY0 1280x720+0+0";

class Extend : public RealSession {
 protected:
  Extend() { options.mode = CaptureMode::extend; }

  // Compares the whole list, so a monitor too many fails as well as a missing one. A failure tells
  // which monitors there were.
  testing::AssertionResult monitorsBecome(const std::vector<std::string>& expected) {
    if (until([&] { return server.monitors() == expected; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(server.monitors());
  }
  /// Starts a session and covers its display with a red window.
  void extendTo(const ScriptedReceiver& receiver) {
    startSession();
    ASSERT_TRUE(monitorsBecome({kPrimary, "DUMMY1 1024x768+1280+0"}));
    // The window is kept in `window`, so that a test can repaint it later and tell a new picture
    // from an old one.
    window = client.show({1280, 0, 1024, 768}, kRed);
    ASSERT_TRUE(shows(receiver, kPanel, kRed));
  }
  /// Displays of no session on fourteen of the fifteen outputs beside the primary, so that one is
  /// left for a session, or none once it has its display.
  std::vector<std::unique_ptr<SoftwareDisplay>> takeAllOutputsButOne() {
    // The outputs stay taken for as long as the caller holds the result, and dropping an element
    // frees its output. create may give null, so callers check the last one.
    std::vector<std::unique_ptr<SoftwareDisplay>> others(14);
    for (auto& other : others) other = desktop.displays().create({}, {64, 64});
    return others;
  }

  xcb_window_t window = 0;
};

TEST_F(Extend, TouchDragAndScrollReachAWindowOnTheNewMonitor) {
  ScriptedReceiver& receiver = plugIn(helloText());
  extendTo(receiver);
  EXPECT_THAT(server.xrandr({"--listmonitors"}), testing::HasSubstr("DUMMY1"));

  // Positions are fractions of the display: (0.25, 0.5) of 1024x768 is (256, 384) in the window.
  receiver.say(R"({"type":"touch","phase":"began","x":0.25,"y":0.5})");
  receiver.say(R"({"type":"touch","phase":"moved","x":0.5,"y":0.25})");
  receiver.say(R"({"type":"touch","phase":"ended","x":0.5,"y":0.25})");
  receiver.say(R"({"type":"scroll","dx":0,"dy":100})");
  receiver.say(R"({"type":"scroll","dx":-100,"dy":0})");
  receiver.say(R"({"type":"pencil","phase":"down","x":0.75,"y":0.75,"pressure":0.5})");
  // A press and a release for the touch, the same for each of the two scrolls, and the pen's press
  // make seven.
  ASSERT_TRUE(until([&] { return client.buttons().size() == 7; }));
  endSessions();

  constexpr int kWheelUp = 4;
  constexpr int kWheelRight = 7;
  // The eighth is the release that the ending session sends for the pen, so that no button stays
  // down on the desktop.
  ASSERT_TRUE(until([&] { return client.buttons().size() == 8; })) << "the pen is still down";
  EXPECT_THAT(client.input(), Contains(SeenInput{Kind::motion, 1, 512, 192}));
  EXPECT_THAT(
      client.buttons(),
      ElementsAre(SeenInput{Kind::press, 1, 256, 384}, SeenInput{Kind::release, 1, 512, 192},
                  SeenInput{Kind::press, kWheelUp, 512, 192}, testing::_,
                  SeenInput{Kind::press, kWheelRight, 512, 192}, testing::_,
                  SeenInput{Kind::press, 1, 768, 576}, SeenInput{Kind::release, 1, 768, 576}));
}

TEST_F(Extend, OnADesktopAtTwiceTheScaleTheMonitorHasThePanelsPixels) {
  server.setDpi(192);
  // 192 is twice 96, so the primary's 1280 pixels become 640 points. The session must not start
  // before the desktop has noticed, as the scale decides the size of the monitor.
  ASSERT_TRUE(until([&] {
    return desktop.displays().bounds(desktop.displays().mainDisplay()).size.width == 640;
  }));
  ScriptedReceiver& receiver = plugIn(helloText());
  startSession();
  ASSERT_TRUE(monitorsBecome({kPrimary, "DUMMY1 2048x1536+1280+0"}));
  client.show({1280, 0, 2048, 1536}, kGreen);
  ASSERT_TRUE(shows(receiver, kPanel, kGreen));
  receiver.say(R"({"type":"touch","phase":"began","x":0.25,"y":0.5})");
  ASSERT_TRUE(until([&] { return !client.buttons().empty(); }));
  // A quarter of 2048 and half of 1536: input follows the larger monitor too.
  EXPECT_THAT(client.buttons(), ElementsAre(SeenInput{Kind::press, 1, 512, 768}));
}

TEST_F(Extend, RotationAndANewSizeResizeTheSameMonitor) {
  ScriptedReceiver& receiver = plugIn(helloText());
  extendTo(receiver);
  receiver.say(helloText(1536, 2048));
  // The turned panel of 1536x2048 gets a monitor of 768x1024.
  ASSERT_TRUE(monitorsBecome({kPrimary, "DUMMY1 768x1024+1280+0"}));
  EXPECT_TRUE(shows(receiver, {1536, 2048}, kRed));

  sessions.back().sender.setDisplaySize(DisplaySize::largerText, {});
  ASSERT_TRUE(monitorsBecome({kPrimary, "DUMMY1 614x818+1280+0"}));
  // The stream has twice the monitor's pixels each way: 2 × 614 is 1228 and 2 × 818 is 1636.
  EXPECT_TRUE(shows(receiver, {1228, 1636}, kRed));
  EXPECT_EQ(log.count("reconfiguring stream"), 2);
  // Both changes resized the display that was there, and none replaced it.
  EXPECT_EQ(log.count("virtual display created"), 1);
}

TEST_F(Extend, AMonitorComesBackWhereTheUserLeftIt) {
  const std::string before = server.configuration();
  ScriptedReceiver& receiver = plugIn(helloText());
  extendTo(receiver);
  server.xrandr({"--output", "DUMMY1", "--left-of", "DUMMY0"});
  // The display's monitor follows once the session has seen the change.
  const std::vector<std::string> arranged{"DUMMY0 1280x720+1024+0", "DUMMY1 1024x768+0+0"};
  ASSERT_TRUE(monitorsBecome(arranged));
  // The place is saved relative to the main monitor: 0 - 1024 is -1024. The session has to stay
  // until it is saved, or the next one would not find it.
  ASSERT_TRUE(until([&] {
    return defaults.get<UserDefaults::Integers>("displayOrigin.serial-00000000")->front() == -1024;
  }));
  endSessions();
  EXPECT_EQ(server.configuration(), before);

  startSession();
  // The same display serial finds the saved place, so the primary moves right again to make room
  // on its left.
  EXPECT_TRUE(monitorsBecome(arranged));
  client.show({0, 0, 1024, 768}, kBlue);
  EXPECT_TRUE(until([&] { return receiver.heard().connections == 2; }));
  EXPECT_TRUE(shows(receiver, kPanel, kBlue));
}

TEST_F(Extend, EndingOneOfThreeSessionsLeavesTheOthersAlone) {
  const std::string before = server.configuration();
  std::vector<std::string> monitors{kPrimary};
  for (int index = 0; index < 3; ++index) {
    pairOverWiFi(helloText(1600, 1200));
    // A serial for each session keeps their displays and saved places apart.
    options.displaySerial = index;
    startSession();
    // The third, with index 2, is at 1280 + 2 × 800 = 2880.
    monitors.push_back(fmt::format("DUMMY{} 800x600+{}+0", index + 1, 1280 + 800 * index));
    ASSERT_TRUE(monitorsBecome(monitors));
  }
  // Destroying the middle session ends it. The third monitor then moves from 2880 to 2080.
  sessions.erase(std::next(sessions.begin()));
  // The last closes up, so that the desktop stays in one piece.
  ASSERT_TRUE(monitorsBecome({kPrimary, monitors[1], "DUMMY3 800x600+2080+0"}));
  client.show({1280, 0, 800, 600}, kGreen);
  client.show({2080, 0, 800, 600}, kBlue);
  EXPECT_TRUE(shows(*receivers[0], {1600, 1200}, kGreen));
  EXPECT_TRUE(shows(*receivers[2], {1600, 1200}, kBlue));
  EXPECT_FALSE(log.contains("stream stopped"));

  endSessions();
  EXPECT_EQ(server.configuration(), before);
}

/// Two devices whose places the user chose: the main monitor, Slate, then Pad. A large Pad's
/// display starts smaller and grows once it is online.
class TwoDevices : public Extend, public testing::WithParamInterface<PixelSize> {
 protected:
  // Which device says hello first. With `together`, the second does not wait for the first one's
  // display.
  enum class Order { padFirst, slateFirst, together };

  // The places are stored before any session starts, as if left by earlier ones.
  TwoDevices() {
    defaults.set(kPadKey, padPlace());
    defaults.set(kSlateKey, UserDefaults::Integers{1280, 0, 800, 600, 1});
  }

  // Pad's place begins where Slate ends, at 1280 + 800 = 2080. The small Pad is 1024x768 there,
  // the large one 1366x1024.
  UserDefaults::Integers padPlace() const {
    return {2080, 0, GetParam().width / 2, GetParam().height / 2};
  }
  PixelRect padArea(int x) const {
    return {x, 0, static_cast<int>(GetParam().width / 2), static_cast<int>(GetParam().height / 2)};
  }
  /// Pad's monitor at `x`.
  std::string padAt(int x) const {
    return fmt::format("{}x{}+{}+0", GetParam().width / 2, GetParam().height / 2, x);
  }

  // The number is the display serial and picks the saved place: 0 goes with kPadKey, 1 with
  // kSlateKey.
  ScriptedReceiver& connectPad() {
    return connect(0, helloText(GetParam().width, GetParam().height));
  }
  ScriptedReceiver& connectSlate() { return connect(1, helloText(1600, 1200)); }
  // A display may be pushed aside for a while as others come and go. That must not overwrite the
  // place that the user chose.
  bool placesAreSaved() const {
    return defaults.get<UserDefaults::Integers>(kPadKey) == padPlace() &&
           defaults.get<UserDefaults::Integers>(kSlateKey) ==
               UserDefaults::Integers{1280, 0, 800, 600, 1};
  }

  static constexpr const char* kPadKey = "displayOrigin.serial-00000000";
  static constexpr const char* kSlateKey = "displayOrigin.serial-00000001";
};

INSTANTIATE_TEST_SUITE_P(Pads, TwoDevices, testing::Values(kPanel, PixelSize{2732, 2048}),
                         [](const auto& info) { return info.index == 0 ? "small" : "large"; });

TEST_P(TwoDevices, ComeBackWhereTheUserPutThemWhicheverSaysHelloFirst) {
  const std::string before = server.configuration();
  // Without output names, as the order of the hellos decides which device gets which output.
  const std::vector<std::string> arranged{"1280x720+0+0", "800x600+1280+0", padAt(2080)};
  for (const Order order : {Order::padFirst, Order::slateFirst, Order::together}) {
    SCOPED_TRACE(static_cast<int>(order));
    ScriptedReceiver* slate = order == Order::slateFirst ? &connectSlate() : nullptr;
    // The second device says hello while the first one's display is still being put in place.
    if (order == Order::slateFirst) ASSERT_TRUE(until([&] { return places().size() == 2; }));
    ScriptedReceiver& pad = connectPad();
    // Two places are the primary and the first device's display, so the first is on the desktop
    // before the second connects.
    if (order == Order::padFirst) ASSERT_TRUE(until([&] { return places().size() == 2; }));
    if (!slate) slate = &connectSlate();
    ASSERT_TRUE(placesBecome(arranged));

    client.show({1280, 0, 800, 600}, kGreen);
    client.show(padArea(2080), kBlue);
    EXPECT_TRUE(shows(*slate, {1600, 1200}, kGreen));
    EXPECT_TRUE(shows(pad, GetParam(), kBlue));
    EXPECT_TRUE(placesAreSaved());
    endSessions();
    EXPECT_EQ(server.configuration(), before);
  }
}

TEST_P(TwoDevices, OneThatLeavesFromTheMiddleLeavesNoGap) {
  connectSlate();
  ASSERT_TRUE(placesBecome({"1280x720+0+0", "800x600+1280+0"}));
  const ScriptedReceiver& pad = connectPad();
  ASSERT_TRUE(placesBecome({"1280x720+0+0", "800x600+1280+0", padAt(2080)}));

  // Slate connected first, so its session is at the front.
  sessions.pop_front();
  ASSERT_TRUE(placesBecome({"1280x720+0+0", padAt(1280)}));
  client.show(padArea(1280), kBlue);
  EXPECT_TRUE(shows(pad, GetParam(), kBlue));

  // Back again, Slate takes its place, and Pad goes back to its own.
  connectSlate();
  // Pad can return to 2080 because its slide to 1280 was not saved as a choice of the user.
  ASSERT_TRUE(placesBecome({"1280x720+0+0", "800x600+1280+0", padAt(2080)}));
  endSessions();
  EXPECT_TRUE(placesAreSaved());
}

TEST_F(Extend, AnOutputThatIsTurnedOffComesBackWithPictures) {
  ScriptedReceiver& receiver = plugIn(helloText());
  extendTo(receiver);
  server.xrandr({"--output", "DUMMY1", "--off"});
  // Either the capture or the display's own check notices it first.
  ASSERT_TRUE(until([&] { return log.contains("capture died") || log.contains("mode vanished"); }));
  ASSERT_TRUE(until([&] { return server.monitors().size() == 2; }));
  // A new colour, as the receiver might still show red from before the output went off.
  client.repaint(window, kBlue);
  EXPECT_TRUE(shows(receiver, kPanel, kBlue));
  EXPECT_THAT(server.monitors(), ElementsAre(kPrimary, "DUMMY1 1024x768+1280+0"));
}

/// At the 2x canvas, the panel's pixels are on a monitor of half their number; at the native one,
/// on a monitor of as many.
class ExtendOntoATakenOutput : public Extend, public testing::WithParamInterface<DisplaySize> {
 protected:
  // The size is stored before the session starts, so that its first monitor has it already.
  ExtendOntoATakenOutput() {
    DisplaySizeStore::save(GetParam(), DisplaySizeStore::key(std::nullopt, 0), defaults);
  }

  /// Starts a session on DUMMY1 and covers its display with a red window.
  void extendTo(const ScriptedReceiver& receiver) {
    // Hides the extendTo of Extend, which expects 1024x768. The tests of this fixture get this
    // one.
    startSession();
    ASSERT_TRUE(monitorsBecome({kPrimary, "DUMMY1 " + size + "+1280+0"}));
    window = client.show(place, kRed);
    ASSERT_TRUE(shows(receiver, kPanel, kRed));
  }

  const PixelRect place = GetParam() == DisplaySize::native ? PixelRect{1280, 0, 2048, 1536}
                                                            : PixelRect{1280, 0, 1024, 768};
  // Made from `place`, which must be declared before it.
  const std::string size = fmt::format("{}x{}", place.width, place.height);
  /// As X works them out from the pixels, at 96 to the inch.
  const Size millimetres = GetParam() == DisplaySize::native ? Size{542, 406} : Size{271, 203};
};

INSTANTIATE_TEST_SUITE_P(Canvases, ExtendOntoATakenOutput,
                         testing::Values(DisplaySize::default_, DisplaySize::native),
                         [](const auto& info) { return std::string(rawValue(info.param)); });

TEST_P(ExtendOntoATakenOutput, TheDisplayGoesOnOnASpareOneWithPictures) {
  ScriptedReceiver& receiver = plugIn(helloText());
  extendTo(receiver);

  client.plugMonitorInto("DUMMY1");
  // Same size and same place, on the next free output, so the windows on it need not move.
  ASSERT_TRUE(monitorsBecome({kPrimary, "DUMMY2 " + size + "+1280+0"}));
  client.repaint(window, kBlue);
  EXPECT_TRUE(shows(receiver, kPanel, kBlue));
  // At the 2x canvas this reads 1024/271x768/203: 1024 pixels at 96 to the inch are 270.9 mm, and
  // 768 are 203.2 mm.
  EXPECT_THAT(
      server.xrandr({"--listmonitors"}),
      testing::HasSubstr(fmt::format("Brightweave — Pad {}/{}x{}/{}+1280+0  DUMMY2", place.width,
                                     millimetres.width, place.height, millimetres.height)));
  EXPECT_FALSE(log.contains("refused"));
  // The display moved to another output. It was not made a second time.
  EXPECT_EQ(log.count("virtual display created"), 1);
  // The session told its owner nothing, as for the user nothing has ended.
  EXPECT_THAT(sessions.back().events, testing::IsEmpty());
}

TEST_P(ExtendOntoATakenOutput, WithNoOutputToSpareTheDisplayEndsAndSoDoesItsSession) {
  extendTo(plugIn(helloText()));
  // The session holds DUMMY1 already, so these fill DUMMY2 to DUMMY15 and nothing is left to move
  // to.
  const auto others = takeAllOutputsButOne();
  ASSERT_NE(others.back(), nullptr);

  client.plugMonitorInto("DUMMY1");
  ASSERT_TRUE(until([&] { return log.contains("virtual display terminated by the system"); }));
  // Each round tries for a while to make the display anew, and five take longer than one wait.
  for (int round = 1; round <= 5; ++round) {
    // Each round has a wait of its own, which a slow recovery cannot use up for the others.
    ASSERT_TRUE(until([&] { return log.count("capture died") >= round; })) << round;
  }
  ASSERT_TRUE(until([&] { return !sessions.back().events.empty(); }));
  EXPECT_THAT(sessions.back().events, ElementsAre("disconnected"));
  EXPECT_EQ(sessions.back().status(), "Capture could not be restarted");
  EXPECT_EQ(log.count("capture recovery failed 5x — ending session"), 1);
}

TEST_P(ExtendOntoATakenOutput, AnEndedDisplayComesBackAsItWasOnceAnOutputIsFree) {
  ScriptedReceiver& receiver = plugIn(helloText());
  extendTo(receiver);
  auto others = takeAllOutputsButOne();
  ASSERT_NE(others.back(), nullptr);

  client.plugMonitorInto("DUMMY1");
  ASSERT_TRUE(until([&] { return log.contains("virtual display terminated by the system"); }));
  // Frees one output while the session is still trying to recover.
  others.pop_back();
  // Looks for the size and the place alone, so any output will do.
  ASSERT_TRUE(until([&] {
    return std::ranges::any_of(server.monitors(), [&](const std::string& monitor) {
      return monitor.ends_with(" " + size + "+1280+0");
    });
  })) << testing::PrintToString(server.monitors());
  client.repaint(window, kBlue);
  EXPECT_TRUE(shows(receiver, kPanel, kBlue));
  EXPECT_FALSE(log.contains("refused"));
  // The session outlived the loss of its display and reported no end.
  EXPECT_THAT(sessions.back().events, testing::IsEmpty());
}

/// A moment of the set-up, told by the line that is logged then, and how a session ends whose
/// display X takes at that moment with no output to spare: the start's failure, or its last status.
struct SetUpMoment {
  std::string line;
  std::string endWithoutASpareOutput;
};

/// A monitor plugged into the display's output while the session is still setting it up.
class PluggedInDuringSetUp : public Extend, public testing::WithParamInterface<SetUpMoment> {};

INSTANTIATE_TEST_SUITE_P(
    Moments, PluggedInDuringSetUp,
    testing::Values(SetUpMoment{"virtual display created", "saved display state"},
                    SetUpMoment{"stream selected", "the display was turned off or removed"},
                    SetUpMoment{"encoder ready", "the display was turned off or removed"},
                    SetUpMoment{"capture started", "Capture could not be restarted"}),
    [](const auto& info) {
      // A test's name may hold letters, digits and underscores, so the spaces go: "encoder ready"
      // becomes "encoderready".
      std::string name = info.param.line;
      std::erase(name, ' ');
      return name;
    });

TEST_P(PluggedInDuringSetUp, TheSessionStreamsFromASpareOutput) {
  ScriptedReceiver& receiver = plugIn(helloText());
  // Set before the session starts, so that even an early line is caught.
  log.whenLogged(GetParam().line, [&] { client.plugMonitorInto("DUMMY1"); });
  startSession();
  ASSERT_TRUE(monitorsBecome({kPrimary, "DUMMY2 1024x768+1280+0"}));
  client.show({1280, 0, 1024, 768}, kBlue);
  EXPECT_TRUE(shows(receiver, kPanel, kBlue));
  EXPECT_THAT(sessions.back().events, testing::IsEmpty());
  EXPECT_EQ(sessions.back().failure(), "");
}

TEST_P(PluggedInDuringSetUp, WithNoOutputToSpareTheSessionEndsWithItsReason) {
  plugIn(helloText());
  // Taken before the session starts, so these have DUMMY1 to DUMMY14 and the session will get
  // DUMMY15.
  const auto others = takeAllOutputsButOne();
  ASSERT_NE(others.back(), nullptr);
  // The set-up goes on once X has ended the display and the desktop has seen it end, so that it
  // meets the end at this moment.
  log.whenLogged(GetParam().line, [&] {
    client.plugMonitorInto("DUMMY15");
    EXPECT_TRUE(waitUntil([&] {
      return std::ranges::none_of(server.monitors(), [](const std::string& monitor) {
        return monitor.starts_with("DUMMY15 ");
      });
    }));
    EXPECT_TRUE(
        waitUntil([&] { return log.contains("virtual display terminated by the system"); }));
  });
  WatchedSender& session = startSession();
  // A start that fails leaves its failure. A session that was already running reports an event.
  const auto hasEnded = [&] { return !session.failure().empty() || !session.events.empty(); };
  // Once capture has started, round after round of recovery tries for a while to make the display
  // anew.
  for (int round = 1; round <= 5; ++round) {
    // Once the session has ended, the remaining rounds pass at once, so a moment that leads to no
    // recovery costs no waiting.
    ASSERT_TRUE(until([&] { return hasEnded() || log.count("capture died") >= round; })) << round;
  }
  ASSERT_TRUE(until(hasEnded));
  // A failed start gives its own reason, and after a good start the last status does.
  const std::string end = session.failure().empty() ? session.status() : session.failure();
  EXPECT_THAT(end, testing::HasSubstr(GetParam().endWithoutASpareOutput));
  if (session.failure().empty()) EXPECT_THAT(session.events, ElementsAre("disconnected"));
}

TEST_F(Extend, TheCursorTravelsOnTheLinkUntilItsDatagramsAreAcknowledged) {
  ScriptedReceiver& receiver = pairOverWiFi(helloText());
  client.setCursor(32, 0xFF102030, 8, 16);
  extendTo(receiver);
  const auto isAt = [](const std::vector<Json>& messages, double x) {
    return !messages.empty() && messages.back().value("x", 0.0) == x;
  };
  // 256 of the display's 1024 pixels is the 0.25 that the receiver has to hear.
  client.movePointer(1280 + 256, 384);
  ASSERT_TRUE(until([&] { return isAt(receiver.heard().ofType("cursor"), 0.25); }));
  ASSERT_TRUE(until([&] { return !receiver.heard().ofType("cursorImg").empty(); }));
  const Json image = receiver.heard().ofType("cursorImg").back();
  // The picture's width is told as a share of the display's, 32 of 1024, and the hot spot as a
  // share of the picture's, 8 of 32.
  EXPECT_EQ(image.at("nw"), 32.0 / 1024);
  EXPECT_EQ(image.at("ax"), 0.25);
  // Bytes 1 to 3 of a PNG file spell its name.
  EXPECT_EQ(asText(*decodeBase64(image.at("png").get<std::string>())).substr(1, 3), "PNG");

  // A second hello, now with a port for datagrams. Until the acknowledgement, the cursor's place
  // goes on travelling on the link.
  receiver.say(
      helloText(2048, 1536, fmt::format(R"(,"cursorPort":{})", receiver.listenForDatagrams())));
  receiver.say(R"({"type":"cursorAck"})");
  ASSERT_TRUE(until([&] {
    return log.contains("cursor channel confirmed") && log.contains("cursor channel ready");
  }));
  client.movePointer(1280 + 512, 384);
  ASSERT_TRUE(until([&] { return isAt(receiver.heard().datagrams, 0.5); }));
  // The link keeps its order, so once the pong is here, a cursor message sent before it would be
  // here too. The last one is still at 0.25, so the move to 0.5 went by datagram alone.
  receiver.say(R"({"type":"ping","t":1})");
  ASSERT_TRUE(until([&] { return !receiver.heard().ofType("pong").empty(); }));
  EXPECT_TRUE(isAt(receiver.heard().ofType("cursor"), 0.25));
}

TEST_F(Extend, AProbeMovesALiveSessionFromWiFiOntoACable) {
  const Cable radio(
      {.name = "wlan0", .nearAddress = "10.9.0.1", .farAddress = "10.9.0.2", .isWiFi = true});
  const Cable cable;
  const auto farNetwork = cable.onFarMachine([] { return std::make_unique<LinuxNetwork>(); });
  // The hello names the device's address on the cable, which lets the session look for it there
  // while it streams over WiFi.
  auto receiver = makeScoped<ScriptedReceiver>(cable.farQueue(), *farNetwork,
                                               helloText(2048, 1536, R"(,"addrs":["fe80::2"])"));
  MemoryKeychain deviceKeychain;
  ReceiverCertificate certificate(deviceKeychain, scheduler.clock());
  options.transport =
      TcpTransport{HostPort{"10.9.0.2", receiver->listen(HostPort{}, certificate.parameters())}};
  // The pin has to match the certificate that the receiver listens with, or the connection over
  // WiFi is refused.
  options.androidTLSPin = decodeHex(certificate.fingerprint());
  extendTo(*receiver);

  // The device begins to listen for the cable once the stream runs, so the session must have
  // started over WiFi.
  receiver->listen(HostPort{"", 9012});
  ASSERT_TRUE(until([&] { return log.contains("connection path to Pad: cable0 wired=true"); }));
  // With the radio gone, the green picture can arrive by the cable alone.
  radio.setPlugged(false);
  client.repaint(window, kGreen);
  EXPECT_TRUE(shows(*receiver, kPanel, kGreen));
  EXPECT_EQ(receiver->heard().connections, 2);

  endSessions();
  // The receiver goes before `farNetwork`, which it was built on, and after the session that talks
  // to it.
  receiver.reset();
  cable.onFarMachine([] {});
}

TEST_F(Extend, AStopAtAnyMomentLeavesNothingBehind) {
  const std::string before = server.configuration();
  plugIn(helloText());
  // Each round stops one log line later, while the session's threads are busy with what follows.
  for (std::size_t lines = 0; !log.contains("capture started"); ++lines) {
    const std::size_t logged = log.messages().size();
    WatchedSender& session = startSession();
    ASSERT_TRUE(until([&] { return log.messages().size() >= logged + lines; }));
    session.sender.stop();
    // A start that was stopped halfway has to finish too, and not hang.
    ASSERT_TRUE(until([&] { return session.start->isDone(); }));
    endSessions();
    // Fatal, as leftovers of one round would spoil the next. The number tells at which line the
    // stop came.
    ASSERT_EQ(server.configuration(), before) << lines;
  }
}

}  // namespace
}  // namespace tessary
