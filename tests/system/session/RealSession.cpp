/*
 * Builds and tears down the sessions and receivers that the tests share, and judges results by
 * polling. A test first makes a receiver, which may fill in `options`, and then starts a session
 * that is given the fixture's services and those options. Receivers run on a queue of their own,
 * while sessions run on the scheduler that the waits also use. Teardown ends the sessions before
 * their receivers.
 */
#include "system/session/RealSession.h"

#include <algorithm>
#include <future>

#include "links/pairing/PairingTransport.h"
#include "support/x11/Ffmpeg.h"

namespace tessary {

RealSession::~RealSession() {
  endSessions();
  receivers.clear();
  std::promise<void> receiversGone;
  // The wait lets work left on the receivers' queue finish while the network and folder still
  // exist, since members are destroyed only after this body.
  receiverQueue_->post([&] { receiversGone.set_value(); });
  receiversGone.get_future().wait();
}

LibavEncoders RealSession::withSoftwareHevc() {
  // The static runs setenv once per process, and it must come before the encoders are constructed
  // in the return below.
  static const int once = setenv("TESSARY_SOFTWARE_HEVC", "1", 1);
  EXPECT_EQ(once, 0);
  return {};
}

ScriptedReceiver& RealSession::makeReceiver(std::string greeting) {
  // The vector holds pointers, so the returned reference stays valid as more receivers are added.
  return *receivers.emplace_back(
      makeScoped<ScriptedReceiver>(receiverQueue_, network, std::move(greeting)));
}

ScriptedReceiver& RealSession::plugIn(std::string greeting) {
  ScriptedReceiver& receiver = makeReceiver(std::move(greeting));
  // The same path is given to the fixture's `usbmux`, which is how the session finds this
  // receiver.
  receiver.listenAsMultiplexer(folder / "usbmuxd");
  return receiver;
}

ScriptedReceiver& RealSession::pairOverWiFi(std::string greeting) {
  // The key comes from the sender's own keychain under the same ID, so both ends hold the same
  // one.
  const Bytes key = PairingTransport(keychain).localKey(kInstallID);
  ScriptedReceiver& receiver = makeReceiver(std::move(greeting));
  const auto port = receiver.listen(HostPort{}, PairingTransport::parameters(key, kInstallID));
  options.transport = TcpTransport{HostPort{"127.0.0.1", port}};
  options.wirelessPairingID = kInstallID;
  return receiver;
}

WatchedSender& RealSession::startSession() {
  const SenderServices services{scheduler,
                                host,
                                defaults,
                                desktop.permissions(),
                                network,
                                cables,
                                keychain,
                                desktop.displays(),
                                liveDisplays,
                                desktop.screenCapture(),
                                desktop.console(),
                                patternWindows,
                                encoders,
                                hevcSupport,
                                desktop.inputEvents(),
                                desktop.pointer()};
  // A list keeps earlier sessions where they are, so returned references survive further starts.
  return sessions.emplace_back(scheduler, services, options);
}

ScriptedReceiver& RealSession::connect(std::uint32_t serial, std::string greeting) {
  ScriptedReceiver& receiver = pairOverWiFi(std::move(greeting));
  options.displaySerial = serial;
  startSession();
  return receiver;
}

void RealSession::endSessions() {
  sessions.clear();
  EXPECT_TRUE(scheduler.drain());
}

testing::AssertionResult RealSession::shows(const ScriptedReceiver& receiver, PixelSize size,
                                            Rgb colour) {
  std::vector<Bytes> judged;
  RgbImage newest;
  const auto looksRight = [&] {
    // One snapshot keeps the pictures and the streamConfig consistent with each other.
    const Heard heard = receiver.heard();
    // Decoding is slow, so a set of pictures that was already judged is not decoded again.
    if (heard.pictures.empty() || heard.pictures == judged) return false;
    judged = heard.pictures;
    Bytes stream;
    // Later pictures may depend on earlier ones, so the stream is decoded from its start and only
    // the last image is judged.
    for (const Bytes& picture : judged) append(stream, picture);
    const bool isHevc = heard.ofType("streamConfig").back().at("codec") == "hevc";
    newest = Ffmpeg::decode(stream, isHevc ? VideoCodec::hevc : VideoCodec::h264).back();
    return PixelSize{newest.width, newest.height} == size && newest.centre().isNear(colour);
  };
  if (until(looksRight)) return testing::AssertionSuccess();
  if (judged.empty()) return testing::AssertionFailure() << "no picture arrived";
  return testing::AssertionFailure()
         << "it shows " << newest.width << "x" << newest.height << " in " << newest.centre();
}

std::vector<std::string> RealSession::places() const {
  std::vector<std::string> places;
  for (const std::string& monitor : server.monitors()) {
    // Drops the text up to the first space. Without a space, npos + 1 wraps to 0 and the whole
    // line is kept.
    places.push_back(monitor.substr(monitor.find(' ') + 1));
  }
  std::ranges::sort(places);
  return places;
}

testing::AssertionResult RealSession::placesBecome(std::vector<std::string> expected) {
  // Both sides are sorted, so order is ignored but the number of monitors still has to match.
  std::ranges::sort(expected);
  if (until([&] { return places() == expected; })) return testing::AssertionSuccess();
  return testing::AssertionFailure() << testing::PrintToString(server.monitors());
}

}  // namespace tessary
