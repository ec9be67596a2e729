/*
 * Streams pictures from an X server that plays the computer to a receiver, which is either the
 * device program on a second X server or a SimulatedDevice in this process. Painted colours are
 * the probe: a test paints one and waits until it arrives, with some tolerance because encoding
 * changes the values. Clicks and wheel turns travel the other way and are read from the client's
 * windows. The sender stores what it learns while pairing in the fixture's keychain, so a later
 * session can connect wirelessly with it.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "device/core/SimulatedDevice.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/usbmux/Usbmux.h"
#include "linux/decode/PictureConversion.h"
#include "linux/encode/LibavEncoders.h"
#include "linux/net/LinuxNetwork.h"
#include "linux/plist/XmlPropertyListCodec.h"
#include "linux/x11/X11Desktop.h"
#include "support/LogCapture.h"
#include "support/services/AvahiDaemon.h"
#include "support/session/FakePlatform.h"
#include "support/session/WatchedSender.h"
#include "support/x11/XClient.h"

namespace tessary {

namespace {

constexpr Rgb kOrange{0xE0, 0x60, 0x20};
constexpr Rgb kTeal{0x20, 0xA0, 0x90};

struct MultiplexerOnly final : CableDialer {
  explicit MultiplexerOnly(Usbmux client) : usbmux(std::move(client)) {}
  // Takes USB transports only: for another one std::get throws, which reaches whoever awaits the
  // task.
  Task<CableLink> dial(SenderTransport transport, QueuePtr queue) override {
    const auto& usb = std::get<UsbTransport>(transport);
    co_return CableLink{co_await usbmux.dial(usb.udid, usb.port, queue), {}};
  }

  Usbmux usbmux;
};

/// A real sender on a real desktop, whose one monitor is orange.
class Streaming : public testing::Test {
 protected:
  ~Streaming() override {
    // The sender goes first and the device second, and the queue is drained while the members that
    // pending work may use still exist.
    session.reset();
    if (device) device->close();
    EXPECT_TRUE(scheduler.drain());
  }

  // Overrides the quality in the given options. A session that still runs is destroyed before the
  // new one is built, so a test may call this again without hanging up.
  void startSender(SenderOptions options) {
    options.quality = StreamQuality::best;
    session.emplace(scheduler,
                    SenderServices{scheduler, host, defaults, desktop.permissions(), network,
                                   cables, keychain, desktop.displays(), liveDisplays,
                                   desktop.screenCapture(), desktop.console(), patternWindows,
                                   encoders, hevcSupport, desktop.inputEvents(), desktop.pointer()},
                    std::move(options));
  }

  // The order of the members matters: the client and the desktop need the running server, and the
  // services further down are built from earlier ones.
  XServer computer{{.width = 640, .height = 480}};
  XClient user{computer};
  const xcb_window_t wallpaper = user.show({0, 0, 640, 480}, kOrange);
  X11Desktop desktop{computer.name()};
  FakeHost host;
  const std::string socket = host.folder / "usb";
  MemoryDefaults defaults;
  MemoryKeychain keychain;
  LinuxNetwork network;
  XmlPropertyListCodec codec;
  MultiplexerOnly cables{{network, codec, socket}};
  LiveDisplays liveDisplays;
  FakePatternWindows patternWindows;
  LibavEncoders encoders;
  HevcSupport hevcSupport{encoders};
  ThreadedScheduler scheduler;
  std::optional<WatchedSender> session;
  std::optional<SimulatedDevice> device;
};

TEST_F(Streaming, TheProgramExtendsTheDesktopOverUsbAndSendsClicksBack) {
  const XServer phone({.width = 800, .height = 600});
  const XClient viewer(phone);
  Process program({buildPath("bin/tessary-device"), "--usb-socket", socket, "--panel", "800x600@1",
                   "--fullscreen"},
                  phone.environment());
  // The program creates its socket by itself, so the sender must not start before it is ready.
  ASSERT_TRUE(program.waitForOutput("Ready to connect")) << program.output();
  startSender({.transport = UsbTransport{{}, 9012}, .mode = CaptureMode::extend});
  ASSERT_TRUE(scheduler.runUntil([&] { return session->status().starts_with("Extending to"); }))
      << session->status();
  // The new monitor has the panel's size and sits right of the first one, which is 640 wide.
  ASSERT_THAT(computer.monitors(), testing::Contains("DUMMY1 800x600+640+0"));

  // The two windows meet at 640 + 400 = 1040, which is x = 400 on the phone. The probes lie 4
  // pixels on either side, so a picture that is shifted or stretched by more than that fails.
  user.show({640, 0, 400, 600}, kTeal);
  user.show({1040, 0, 400, 600}, kOrange);
  EXPECT_TRUE(scheduler.runUntil([&] {
    return viewer.pixel(396, 300).isNear(kTeal) && viewer.pixel(404, 300).isNear(kOrange);
  }));

  user.setCursor(32, 0xFFFFFFFF);
  phone.run({"xdotool", "mousemove", "200", "150", "click", "1"});
  ASSERT_TRUE(scheduler.runUntil([&] { return user.buttons().size() == 2; }));
  // The teal window starts in the new monitor's corner, so 200, 150 on the phone is the same place
  // inside the window.
  EXPECT_EQ(user.buttons()[0], (SeenInput{SeenInput::Kind::press, 1, 200, 150}));
  // The white cursor is 32 pixels wide, and this point lies 16 pixels right of and below the
  // click, inside the cursor's picture.
  EXPECT_TRUE(scheduler.runUntil([&] { return viewer.pixel(216, 166).isNear({255, 255, 255}); }));
  // X11 reports wheel turns as buttons: 4 is up and 7 is to the right. One click gives a press and
  // a release, hence two more events.
  for (const int wheel : {4, 7}) {
    const std::size_t before = user.buttons().size();
    phone.run({"xdotool", "click", std::to_string(wheel)});
    ASSERT_TRUE(scheduler.runUntil([&] { return user.buttons().size() == before + 2; }));
    EXPECT_EQ(user.buttons().back().button, wheel);
  }

  // The program has to leave in an orderly way: the sender sees the connection closed and the exit
  // code is 0.
  program.signal(SIGTERM);
  EXPECT_TRUE(
      scheduler.runUntil([&] { return std::ranges::count(session->events, "closed") > 0; }));
  EXPECT_EQ(program.wait(), 0) << program.output();
  EXPECT_THAT(program.output(), testing::HasSubstr("showing pictures of 800x600"));
}

class WirelessStreaming : public Streaming {
 protected:
  void startDevice(const DeviceOptions& options) {
    device.emplace(SimulatedDevice::Services{scheduler, network, keychain, codec}, options,
                   host.folder / "devices");
    // Keeps the colour of the top left pixel of each decoded picture. An event without a picture
    // leaves the last colour in place.
    device->pictures().onPicture = [this](const TimedPicture& frame) {
      if (!frame.picture) return;
      Bytes corner(4);
      convertToBgra(cropped(*frame.picture, 0, 0, 1, 1), corner.data(), 4);
      shown = RgbImage::fromBgra(1, 1, corner).centre();
    };
  }
  TcpTransport wifi() const {
    return {ServiceEndpoint{device->name(), PairingTransport::serviceType, "local"}};
  }
  // No pin means the key from the cable is used, empty bytes mean an Android device that isn't
  // known yet, and a stored pin means one that has accepted before.
  void dialWiFi(std::optional<Bytes> pin = {}) {
    startSender({.transport = wifi(),
                 .wirelessPairingID = device->installID(),
                 .androidTLSPin = std::move(pin)});
  }
  // The colour must differ from the one shown last, or an old picture would satisfy the wait. This
  // is why the tests alternate between orange and teal.
  bool shows(Rgb colour) {
    user.repaint(wallpaper, colour);
    return scheduler.runUntil([&] { return shown.isNear(colour); });
  }
  void hangUp() {
    session.reset();
    // Waits until the device has noticed, so that the next session doesn't meet the old
    // connection. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(scheduler.runUntil([&] { return !device->receiver().connected.get(); }));
  }

  MessageBus bus = MessageBus::system();
  AvahiDaemon avahi{bus};
  Rgb shown;
};

TEST_F(WirelessStreaming, AnIPadStreamsWithTheKeyFromItsCable) {
  startDevice({.usbSocket = socket, .wifi = true});
  startSender({.transport = UsbTransport{{}, 9012}});
  ASSERT_TRUE(shows(kOrange));
  // The sender stores the key on its own time, so a picture on the screen doesn't yet prove that
  // it is there.
  ASSERT_TRUE(scheduler.runUntil(
      [&] { return PairingTransport(keychain).read(device->installID()).has_value(); }));
  hangUp();

  dialWiFi();
  EXPECT_TRUE(shows(kTeal)) << session->status();
}

TEST_F(WirelessStreaming, AnAndroidDeviceStreamsOnceItsUserHasAccepted) {
  startDevice({.wifi = true, .kind = DeviceKind::android});
  PairingPrompt& prompt = device->pairingPrompt();
  const auto answer = [&](bool isAccepted) {
    ASSERT_TRUE(scheduler.runUntil([&] { return prompt.computerName().get() == host.name; }));
    prompt.answer(isAccepted);
  };
  dialWiFi(Bytes());
  answer(false);
  // The refusal has to reach the sender as a status of its own; afterwards the same device can be
  // dialled and asked again.
  ASSERT_TRUE(scheduler.runUntil(
      [&] { return session->status() == "Connection declined on the receiving device."; }));

  dialWiFi(Bytes());
  answer(true);
  ASSERT_TRUE(shows(kOrange)) << session->status();
  hangUp();

  // The first accepted session stored the pin under the device's ID, and value() throws if it
  // didn't. No question is answered here, so pictures must come without one.
  dialWiFi(AndroidPinnedTLS(keychain).read(device->installID()).value());
  EXPECT_TRUE(shows(kTeal)) << session->status();

  // A sender that comes back streams from the start, also while it is being challenged.
  const LogCapture log;
  // The running sender is switched instead of rebuilt. Teal was shown last, so the orange further
  // down has to come from the new connection.
  session->sender.switchTransport(wifi(), device->installID());
  ASSERT_TRUE(scheduler.runUntil([&] { return log.contains("format description built"); }));
  EXPECT_TRUE(shows(kOrange));
}

}  // namespace

}  // namespace tessary
