/*
 * Talks to the multiplexer daemon over its local socket. listDevices and connect each open a
 * connection, send one property list and wait for the reply, so dial uses two connections in turn.
 * Once the daemon accepts a Connect, the same socket carries the device's own traffic: connect
 * hands it on, and deviceName queries the device through it. Replies are read in two steps, a
 * fixed header that tells the body's length and then the body.
 */
#include "links/usbmux/Usbmux.h"

#include "platform/TimeLimit.h"

namespace tessary {

namespace {

constexpr const char* kClientName = "Brightweave";
/// Nothing above a cable dial gives up on it, so a silent daemon would hold it for ever.
constexpr auto kReplyTimeout = 10s;

// A count of zero, as for a message that is all header, returns without touching the socket. A
// socket that ends before `count` bytes have come is a protocolError, so callers never see a short
// read.
Task<Bytes> receive(std::size_t count, OwnedConnection& connection) {
  if (count == 0) co_return {};
  auto bytes = co_await connection.receiveExactly(count);
  if (!bytes) throw UsbmuxFailure(UsbmuxFailure::Kind::protocolError, "socket closed");
  co_return std::move(*bytes);
}

}  // namespace

Task<ConnectionPtr> Usbmux::dial(std::optional<std::string> udid, std::uint16_t port,
                                 QueuePtr queue) const {
  for (const UsbmuxDevice& device : co_await listDevices(queue)) {
    if (!udid || device.udid == *udid) co_return co_await connect(device.deviceID, port, queue);
  }
  // Reached both when the list is empty and when no device in it has the wanted UDID.
  throw Failure(Failure::Kind::noDevice);
}

Task<std::vector<UsbmuxDevice>> Usbmux::listDevices(QueuePtr queue) const {
  OwnedConnection connection = co_await open(queue);
  const Dictionary message{{"MessageType", {"ListDevices"}}};
  co_return UsbmuxMessage::deviceList(co_await request(message, connection));
}

Task<ConnectionPtr> Usbmux::connect(std::int64_t deviceID, std::uint16_t port,
                                    QueuePtr queue) const {
  OwnedConnection connection = co_await open(queue);
  // The port goes out byte-swapped: lockdownPort is 62078, or 0xF27E, and is sent as 0x7EF2, which
  // is 32498.
  const Dictionary message{{"MessageType", {"Connect"}},
                           {"DeviceID", {deviceID}},
                           {"PortNumber", {UsbmuxMessage::swapPort(port)}}};
  // Throws on a refusal before the hand-over, so the caller only gets a connection that the daemon
  // has accepted.
  UsbmuxMessage::checkConnectReply(co_await request(message, connection));
  co_return connection.handOn();
}

Task<std::string> Usbmux::deviceName(std::int64_t deviceID, QueuePtr queue) const {
  OwnedConnection tunnel(co_await connect(deviceID, lockdownPort, queue));
  const Dictionary message{
      {"Request", {"GetValue"}}, {"Key", {"DeviceName"}}, {"Label", {kClientName}}};
  co_await tunnel.send(LockdownMessage::encode(codec_, message));
  co_return co_await withTimeLimit(kReplyTimeout, LockdownMessage::notAnswered(),
                                   readDeviceName(tunnel));
}

Task<OwnedConnection> Usbmux::open(QueuePtr queue) const {
  co_await checkCancellation();
  OwnedConnection connection(network_.makeConnection(SocketPath{path_}, {}));
  co_await connection.start(queue);
  co_return std::move(connection);
}

Task<> Usbmux::send(Dictionary message, OwnedConnection& connection) const {
  message["ProgName"] = message["ClientVersionString"] = {kClientName};
  co_await connection.send(UsbmuxMessage::encode(codec_, message));
}

Task<Usbmux::Dictionary> Usbmux::readMessage(OwnedConnection& connection) const {
  const Bytes header = co_await receive(UsbmuxMessage::kHeaderBytes, connection);
  const Bytes body = co_await receive(UsbmuxMessage::bodyLength(header), connection);
  co_return UsbmuxMessage::decodeBody(codec_, body);
}

Task<Usbmux::Dictionary> Usbmux::request(Dictionary message, OwnedConnection& connection) const {
  co_await send(std::move(message), connection);
  // One limit covers header and body together. readMessage has none of its own, so that a listener
  // can wait on it for as long as nothing happens.
  const std::system_error silence(std::make_error_code(std::errc::timed_out));
  co_return co_await withTimeLimit(kReplyTimeout, silence, readMessage(connection));
}

Task<std::string> Usbmux::readDeviceName(OwnedConnection& tunnel) const {
  const Bytes header = co_await receive(LockdownMessage::kHeaderBytes, tunnel);
  const Bytes body = co_await receive(LockdownMessage::bodyLength(header), tunnel);
  co_return LockdownMessage::decodeDeviceName(codec_, body);
}

}  // namespace tessary
