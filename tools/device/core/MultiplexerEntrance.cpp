/*
 * Plays the server side of the multiplexer's protocol. admit() answers requests, each reply with
 * its request's tag, until the sender asks to connect; from then on the same connection is a
 * tunnel to a port of the device. A tunnel to the receiver's port is handed on as an admission,
 * while one to the lockdown port is served here, for a single request, and then dropped.
 */
#include "device/core/MultiplexerEntrance.h"

#include "base/text/Encoding.h"
#include "base/wire/Json.h"
#include "links/usbmux/Usbmux.h"

namespace tessary {

namespace {

// The list of devices, the attach event and the check of a Connect request all use this one
// number, so they must agree.
constexpr std::int64_t kDeviceID = 1;
constexpr std::uint16_t kReceiverPort = 9012;
/// Of messages that answer no request.
constexpr std::uint32_t kEventTag = 0;

// The values go over the wire as the "Number" of a reply, so the order matters: kAccepted is 0 and
// kRefused is 3.
enum Result : std::int64_t { kAccepted, kBadCommand, kNoDevice, kRefused };

PropertyList::Dictionary reply(Result result) {
  return {{"MessageType", {"Result"}}, {"Number", {std::int64_t{result}}}};
}

// A missing entry counts as no match, so an incomplete request is answered or refused like a wrong
// one.
template <class T>
bool holds(const PropertyList::Dictionary& message, const std::string& key, const T& expected) {
  const T* entry = entryOf<T>(message, key);
  return entry && *entry == expected;
}

}  // namespace

MultiplexerEntrance::MultiplexerEntrance(std::string socketPath, const PropertyListCodec& codec,
                                         const DeviceIdentity& identity,
                                         std::optional<Bytes> pairingKey)
    : socketPath_(std::move(socketPath)),
      codec_(codec),
      identity_(identity),
      pairingKey_(std::move(pairingKey)) {}

ListenerPtr MultiplexerEntrance::makeListener(Network& network) {
  return network.makeListener(SocketPath{socketPath_}, {});
}

Task<std::optional<Entrance::Admission>> MultiplexerEntrance::admit(OwnedConnection& connection) {
  while (const auto header = co_await connection.receiveExactly(UsbmuxMessage::kHeaderBytes)) {
    const std::size_t length = UsbmuxMessage::bodyLength(*header);
    // A length of zero ends the conversation, just as the end of the connection does; neither
    // yields an admission.
    if (length == 0) break;
    const auto body = co_await connection.receiveExactly(length);
    if (!body) break;
    const Dictionary request = UsbmuxMessage::decodeBody(codec_, *body);
    const std::uint32_t tag = UsbmuxMessage::tag(*header);
    const auto asks = [&](const std::string& type) { return holds(request, "MessageType", type); };

    if (asks("Connect")) co_return co_await connect(connection, request, tag);
    // A request of an unknown type is answered with kBadCommand, and the loop goes on.
    const Dictionary answer =
        asks("ListDevices") ? Dictionary{{"DeviceList", {PropertyList::Array{{attachment()}}}}}
                            : reply(asks("Listen") ? kAccepted : kBadCommand);
    co_await connection.send(UsbmuxMessage::encode(codec_, answer, tag));
    // The device is there from the start, so a listener hears of it at once, but only after the
    // reply to its own request.
    if (asks("Listen"))
      co_await connection.send(UsbmuxMessage::encode(codec_, attachment(), kEventTag));
  }
  co_return std::nullopt;
}

PropertyList::Dictionary MultiplexerEntrance::attachment() const {
  const Dictionary properties{{"ConnectionType", {"USB"}},
                              {"DeviceID", {kDeviceID}},
                              {"SerialNumber", {replacingAll(identity_.installID(), "-", "")}}};
  return {{"MessageType", {"Attached"}}, {"DeviceID", {kDeviceID}}, {"Properties", {properties}}};
}

Task<std::optional<Entrance::Admission>> MultiplexerEntrance::connect(OwnedConnection& connection,
                                                                      const Dictionary& request,
                                                                      std::uint32_t tag) {
  const auto isTo = [&](std::uint16_t port) {
    // The protocol carries the port with its two bytes swapped: 9012 is 0x2334 and arrives as
    // 0x3423, which is 13347.
    return holds<std::int64_t>(request, "PortNumber", UsbmuxMessage::swapPort(port));
  };
  Result result = isTo(kReceiverPort) || isTo(Usbmux::lockdownPort) ? kAccepted : kRefused;
  // Comes after the check of the port and overrides it, so a wrong device number gives kNoDevice
  // even for a port that is open.
  if (!holds(request, "DeviceID", kDeviceID)) result = kNoDevice;
  // The reply must go out before the tunnel is used, since all later bytes belong to the tunnel.
  co_await connection.send(UsbmuxMessage::encode(codec_, reply(result), tag));

  if (result != kAccepted) co_return std::nullopt;
  if (isTo(kReceiverPort)) co_return tunnelAdmission();
  co_await answerNameRequest(connection);
  co_return std::nullopt;
}

// Sends the request back with "Value" added, so its other entries return unchanged. Anything but a
// question for "DeviceName" gets no answer.
Task<> MultiplexerEntrance::answerNameRequest(OwnedConnection& tunnel) {
  const auto header = co_await tunnel.receiveExactly(LockdownMessage::kHeaderBytes);
  if (!header) co_return;
  const auto body = co_await tunnel.receiveExactly(LockdownMessage::bodyLength(*header));
  auto message = body ? codec_.decode(*body) : std::nullopt;
  if (!message || !holds<std::string>(*message, "Key", "DeviceName")) co_return;
  (*message)["Value"] = {identity_.name()};
  co_await tunnel.send(LockdownMessage::encode(codec_, *message));
}

Entrance::Admission MultiplexerEntrance::tunnelAdmission() const {
  // On a real device the tunnel comes out of its own loopback interface.
  Admission admission{.peer = HostPort{"127.0.0.1", kReceiverPort}};
  if (!pairingKey_) return admission;
  const Json pairing = {
      {"type", "pairing"}, {"id", identity_.installID()}, {"key", encodeBase64(*pairingKey_)}};
  // The pairing message follows the hello on the same connection. It is captured by copy, so the
  // amendment does not depend on this entrance. Without a key, amendHello stays empty.
  admission.amendHello = [pairing](const Json& hello) { return std::vector<Json>{hello, pairing}; };
  return admission;
}

}  // namespace tessary
