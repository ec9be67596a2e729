/*
 * Implements the steps by which tests drive a session and read back what it sent. The driving
 * steps change the fake platform or the newest connection and mostly run the scheduler until idle,
 * so a test can check results right after them. The reading steps decode the recorded bytes afresh
 * on each call.
 */
#include "sender/SessionTest.h"

#include "base/wire/Framing.h"
#include "base/wire/Json.h"

namespace tessary {

void SessionTest::start() {
  session.reset();
  // Lets work left over from the old session finish before a new one starts on the same scheduler
  // and platform.
  scheduler.runUntilIdle();
  session.emplace(scheduler, services(), options);
  scheduler.runUntilIdle();
}

void SessionTest::connect(const std::string& hello) {
  start();
  say(hello);
}

void SessionTest::pairOverWiFi() {
  PairingTransport(keychain).store(Bytes(32, 7), kReceiverID);
  options.transport = TcpTransport{kReceiverAddress};
  options.wirelessPairingID = kReceiverID;
}

void SessionTest::answer(InterfaceType over, HostPort from) {
  // Path and cipher suite are set before the state, so they are in place when the session learns
  // that the link is ready.
  peer().path = pathOver(over, std::move(from));
  peer().cipherSuite = PairingTransport::cipher;
  peer().setState(State::ready);
  scheduler.runUntilIdle();
}

void SessionTest::breakLink(std::errc error) {
  peer().setState(State::failed, std::make_error_code(error));
  scheduler.runUntilIdle();
}

void SessionTest::advanceAlive(Duration duration) {
  // Goes in steps of at most a second, each begun with a ping on all connections. 1500 ms becomes
  // 1 s and then 500 ms, and zero does nothing.
  for (; duration > 0s; duration -= 1s) {
    for (const auto& connection : network.connections) {
      connection->deliver(frame(asBytes(R"({"type":"ping"})")));
    }
    scheduler.advance(std::min<Duration>(duration, 1s));
  }
}

void SessionTest::repaint() {
  scheduler.advance(17ms);
  displays.repaint();
  scheduler.runUntilIdle();
}

std::vector<std::string> SessionTest::sent(const FakeConnection& connection,
                                           std::string_view type) {
  // Messages on a stream follow a length header, which is checked against the payload. Datagrams
  // carry the bare message.
  const bool isFramed = connection.parameters.transport == NetworkParameters::Transport::stream;
  std::vector<std::string> messages;
  for (const Bytes& bytes : connection.sent) {
    const ByteView payload = ByteView(bytes).subspan(isFramed ? kFrameHeaderBytes : 0);
    if (isFramed) EXPECT_EQ(readBigEndian32(bytes), payload.size());
    const auto message = parseJsonObject(payload);
    if (message && jsonString(*message, "type") == type) messages.emplace_back(asText(payload));
  }
  return messages;
}

std::vector<std::string> SessionTest::pictures() {
  std::vector<std::string> kinds;
  for (const Bytes& bytes : peer().sent) {
    // Assumes a framed stream, so the newest connection must not be the cursor channel.
    const std::string_view payload = asText(bytes).substr(kFrameHeaderBytes);
    // The kind is the text after the first byte of value 1. Without such a byte the whole payload
    // is listed, which makes a comparison fail visibly.
    if (payload.starts_with(R"({"cap":)"))
      kinds.emplace_back(payload.substr(payload.find('\1') + 1));
  }
  return kinds;
}

std::vector<std::string> SessionTest::streams() {
  std::vector<std::string> described;
  for (const std::string& text : sent("streamConfig")) {
    const Json message = Json::parse(text);
    described.push_back(fmt::format("{} {}x{}", message["codec"].get<std::string>(),
                                    message["width"].get<int>(), message["height"].get<int>()));
  }
  return described;
}

}  // namespace tessary
