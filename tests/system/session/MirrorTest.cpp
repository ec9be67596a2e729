/*
 * Runs whole sessions against a scripted receiver and checks that the pictures it gets, once
 * decoded, show what is on the X screen at present. The fixture paints a window through its own X
 * client, the session sends pictures of it, and the receiver's copy is judged by size and middle
 * colour. One suite repeats this over four kinds of link and two codecs; the other tests cover a
 * redial and a receiver that stops reading. Transport and defaults must be set before the session
 * starts.
 */
#include <random>

#include "base/text/Encoding.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/pairing/ReceiverCertificate.h"
#include "support/usb/BridgedApp.h"
#include "support/usb/FakeAndroidPhone.h"
#include "system/session/RealSession.h"

namespace tessary {
namespace {

constexpr PixelSize kScreen{1280, 720};

// True when the picture opens with 00 00 00 01 and no later 00 00 01 lacks a zero before it. The
// first match must therefore be at index 1. Bytes 00 00 01 65 fail at index 0, and a picture with
// no start code fails because find gives npos.
bool hasOnlyLongStartCodes(std::string_view picture) {
  // The length is passed because a view built from the bare literal would end at its first zero
  // byte and be empty.
  constexpr std::string_view kShort("\0\0\1", 3);
  for (auto at = picture.find(kShort); at != picture.npos; at = picture.find(kShort, at + 1)) {
    if (at == 0 || picture[at - 1] != '\0') return false;
  }
  return picture.find(kShort) == 1;
}

class Mirror : public RealSession {
 protected:
  /// A burst of changes ends in the last of them.
  void expectToFollowTheScreen(const ScriptedReceiver& receiver) {
    ASSERT_TRUE(shows(receiver, kScreen, kRed));
    // The window must be red on entry. The greys are painted without waiting between them, so only
    // the final blue has to be seen.
    for (int shade = 0; shade < 100; ++shade) client.repaint(window, {shade, shade, shade});
    client.repaint(window, kBlue);
    ASSERT_TRUE(shows(receiver, kScreen, kBlue));
    for (const Bytes& picture : receiver.heard().pictures) {
      EXPECT_TRUE(hasOnlyLongStartCodes(asText(picture)));
    }
  }
  /// Makes the next picture a large one.
  void paintNoise() {
    constexpr int kSide = 240;
    std::vector<std::uint32_t> pixels(kSide * kSide);
    // std::ref lets the engine itself advance. A copy would give the same pixels on each call, and
    // the screen would no longer change.
    std::ranges::generate(pixels, std::ref(random));
    const XConnection& x = client.connection();
    const xcb_gcontext_t pen = xcb_generate_id(x.get());
    x.send(xcb_create_gc, pen, window, 0, nullptr);
    // The square takes 240 * 240 * 4 = 230,400 bytes, which fits in one core X request of at most
    // 262,140. It covers the top left corner and leaves the middle pixel that shows() judges
    // alone.
    x.send(xcb_put_image, XCB_IMAGE_FORMAT_Z_PIXMAP, window, pen, kSide, kSide, 0, 0, 0, 24,
           kSide * kSide * 4, reinterpret_cast<const std::uint8_t*>(pixels.data()));
    x.send(xcb_free_gc, pen);
    x.sync();
  }

  const xcb_window_t window = client.show({0, 0, 1280, 720}, kRed);
  std::mt19937 random;
};

// caseName() uses these values as indexes, so the order must match its kWays.
enum class Way { multiplexer, preSharedKey, pinnedCertificate, accessory };

class MirrorOver : public Mirror, public testing::WithParamInterface<std::tuple<Way, const char*>> {
 protected:
  // Sessions must end here, because phone and deviceKeychain are destroyed before the base
  // destructor runs.
  ~MirrorOver() override { endSessions(); }

  // Offers just the codec under test. The text in `more` goes in raw after the array, so it must
  // be empty or begin with a comma.
  std::string hello(const std::string& more = "") {
    return helloText(
        2048, 1536,
        fmt::format(R"(,"videoCaps":[{{"codec":"{}"}}]{})", std::get<1>(GetParam()), more));
  }

  // Plays the device's side of pairing: the challenge goes out as the greeting, the hello waits
  // for a pairRequest and repeats the same nonce, and the pin is read only after the welcome.
  ScriptedReceiver& connectToAndroidOverWiFi() {
    const std::string nonce(64, 'c');
    ReceiverCertificate certificate(deviceKeychain, scheduler.clock());
    ScriptedReceiver& receiver =
        makeReceiver(fmt::format(R"({{"type":"pairingChallenge","nonce":"{}"}})", nonce));
    options.transport =
        TcpTransport{HostPort{"::1", receiver.listen(HostPort{}, certificate.parameters())}};
    options.wirelessPairingID = kInstallID;
    options.androidTLSPin = Bytes();
    startSession();
    EXPECT_TRUE(until([&] { return !receiver.heard().ofType("pairRequest").empty(); }));
    receiver.say(hello(fmt::format(R"(,"pairingNonce":"{}","id":"{}")", nonce, kInstallID)));
    EXPECT_TRUE(until([&] { return !receiver.heard().ofType("welcome").empty(); }));
    EXPECT_EQ(AndroidPinnedTLS(keychain).read(kInstallID), decodeHex(certificate.fingerprint()));
    return receiver;
  }

  ScriptedReceiver& plugInAndroid() {
    ScriptedReceiver& receiver = makeReceiver(hello());
    const HostPort app{"127.0.0.1", receiver.listen(HostPort{})};
    phone.emplace(usbBus, scheduler.mainQueue(),
                  FakeAndroidPhone::Traits{.serial = "R1",
                                           .app = bridgedApp(network, app, scheduler.mainQueue())});
    phone->plug();
    // The serial must equal the one in the phone's traits above.
    options.transport = AccessoryTransport{"R1"};
    return receiver;
  }

  ScriptedReceiver& connect() {
    const Way way = std::get<0>(GetParam());
    // This path has already started its session, since pairing needs one running; going on would
    // start a second.
    if (way == Way::pinnedCertificate) return connectToAndroidOverWiFi();
    ScriptedReceiver& receiver = way == Way::multiplexer    ? plugIn(hello())
                                 : way == Way::preSharedKey ? pairOverWiFi(hello())
                                                            : plugInAndroid();
    startSession();
    return receiver;
  }

  // Kept apart from the sender's keychain, so the pin found there did not come from the receiver's
  // own entries.
  MemoryKeychain deviceKeychain;
  std::optional<FakeAndroidPhone> phone;
};

TEST_P(MirrorOver, TheReceiverSeesTheScreen) {
  ScriptedReceiver& receiver = connect();
  expectToFollowTheScreen(receiver);
  EXPECT_EQ(receiver.heard().ofType("streamConfig").back().at("codec"), std::get<1>(GetParam()));
}

// Gives names such as "PreSharedKey_hevc", using only characters that GoogleTest accepts.
std::string caseName(const testing::TestParamInfo<MirrorOver::ParamType>& info) {
  constexpr std::array kWays{"Multiplexer", "PreSharedKey", "PinnedCertificate", "Accessory"};
  return fmt::format("{}_{}", kWays.at(int(std::get<0>(info.param))), std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Each, MirrorOver,
                         testing::Combine(testing::Values(Way::multiplexer, Way::preSharedKey,
                                                          Way::pinnedCertificate, Way::accessory),
                                          testing::Values("h264", "hevc")),
                         caseName);

TEST_F(Mirror, ARedialOnAStillScreenGivesAKeyframe) {
  defaults.set("pixfmt", std::string("bgra"));
  ScriptedReceiver& receiver = plugIn(helloText());
  startSession();
  expectToFollowTheScreen(receiver);
  receiver.hangUp();
  // Until the second connection resets what was heard, the old blue pictures are still there and
  // shows() would pass on them.
  ASSERT_TRUE(until([&] { return receiver.heard().connections == 2; }));
  EXPECT_TRUE(shows(receiver, kScreen, kBlue));
  // Nothing was repainted, so this one picture had to decode without any from before the redial.
  EXPECT_EQ(receiver.heard().pictures.size(), 1);
}

TEST_F(Mirror, AReceiverThatStopsReadingLaterGetsThePresentAndNoBacklog) {
  ScriptedReceiver& receiver = plugIn(helloText());
  startSession();
  ASSERT_TRUE(shows(receiver, kScreen, kRed));
  receiver.setReading(false);
  const auto networkDrops = [&] {
    int drops = 0;
    for (const std::string& line : log.messages()) {
      constexpr std::string_view kFigure = "net↓=";
      if (const auto at = line.find(kFigure); at != line.npos) {
        // The arrow takes several bytes in UTF-8 and size() counts bytes, so the number starts
        // right after the sign. Lines with 3 and 5 add up to 8.
        drops += std::stoi(line.substr(at + kFigure.size()));
      }
    }
    return drops;
  };
  // Each poll paints fresh noise, so there is always a changed screen to send while the receiver
  // reads nothing.
  ASSERT_TRUE(until([&] {
    paintNoise();
    receiver.say(R"({"type":"stats"})");
    return networkDrops() > 100;
  }));
  EXPECT_FALSE(log.contains("pending=4"));

  // Green goes up before reading resumes, so it is the present that the receiver has to catch up
  // with.
  client.repaint(window, kGreen);
  receiver.setReading(true);
  ASSERT_TRUE(shows(receiver, kScreen, kGreen));
  std::size_t received = 0;
  for (const Bytes& picture : receiver.heard().pictures) received += picture.size();
  EXPECT_LT(received, 1'000'000);
}

}  // namespace
}  // namespace tessary
