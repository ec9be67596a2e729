/*
 * Plays the receiving end of a session over real sockets and records what it is sent. A new peer
 * is greeted, replaces the previous link and is then read in a loop that splits the bytes into
 * frames and sorts them into pictures and messages. Links, reader and timer are used on the
 * scope's queue, so calls from a test are posted there. What was heard is shared with the test's
 * thread under a mutex.
 */
#include "system/session/ScriptedReceiver.h"

#include "base/wire/Framing.h"
#include "links/OwnedConnection.h"
#include "links/usbmux/UsbmuxMessage.h"
#include "linux/plist/XmlPropertyListCodec.h"
#include "support/Wait.h"

namespace tessary {

namespace {

bool isConnect(ByteView request) {
  return UsbmuxMessage::decodeBody(XmlPropertyListCodec(), request).contains("PortNumber");
}

Bytes replyTo(ByteView request) {
  using Dictionary = PropertyList::Dictionary;
  const XmlPropertyListCodec codec;
  if (isConnect(request)) {
    // Number 0 reports success, after which the client treats the connection as a tunnel.
    return UsbmuxMessage::encode(codec, {{"MessageType", {"Result"}}, {"Number", {0}}});
  }
  // The serial equals the one in the fixture's default transport, so the session finds its device
  // in the list.
  const Dictionary properties{
      {"ConnectionType", {"USB"}}, {"DeviceID", {1}}, {"SerialNumber", {"UDID"}}};
  const PropertyList::Array devices{{Dictionary{{"Properties", {properties}}}}};
  return UsbmuxMessage::encode(codec, {{"DeviceList", {devices}}});
}

/// Answers requests until one makes the connection a tunnel. Throws when the client leaves first.
Task<> answerAsMultiplexer(OwnedConnection& client) {
  Bytes request;
  do {
    // Reading exact lengths leaves bytes that follow the connect request unread, for they already
    // belong to the tunnel.
    const auto header = co_await client.receiveExactly(UsbmuxMessage::kHeaderBytes);
    const auto body = co_await client.receiveExactly(UsbmuxMessage::bodyLength(header.value()));
    request = body.value();
    co_await client.send(replyTo(request));
  } while (!isConnect(request));
}

}  // namespace

std::vector<Json> ScriptedReceiver::Heard::ofType(const std::string& type) const {
  std::vector<Json> found = messages;
  std::erase_if(found, [&](const Json& message) { return message.at("type") != type; });
  return found;
}

ScriptedReceiver::ScriptedReceiver(Scope scope, Network& network, std::string greeting)
    : scope_(std::move(scope)), network_(network), greeting_(std::move(greeting)) {}

ScriptedReceiver::~ScriptedReceiver() {
  for (const auto& listener : listeners_) listener->cancel();
  // Either one is null if no such peer ever came.
  for (const auto& connection : {link_, flow_}) {
    if (connection) connection->cancel();
  }
}

std::uint16_t ScriptedReceiver::listen(const Endpoint& local, const NetworkParameters& parameters) {
  return listenWith(local, parameters, [this](ConnectionPtr peer) { adopt(std::move(peer)); });
}

std::uint16_t ScriptedReceiver::listenForDatagrams() {
  return listenWith(HostPort{}, {.transport = NetworkParameters::Transport::datagram},
                    [this](ConnectionPtr flow) {
                      flow_ = std::move(flow);
                      flow_->start(scope_.queue());
                      readDatagram(flow_);
                    });
}

void ScriptedReceiver::listenAsMultiplexer(const std::string& path) {
  listenWith(SocketPath{path}, {}, [this](ConnectionPtr peer) { scope_.spawn(greet(peer, true)); });
}

std::uint16_t ScriptedReceiver::listenWith(const Endpoint& local,
                                           const NetworkParameters& parameters,
                                           Listener::ConnectionHandler onConnection) {
  // Stays at -1 until the listener is ready. It is shared because the state handler may still run
  // after this function has thrown.
  const auto ready = std::make_shared<std::atomic<int>>(-1);
  // The task has its own copies of the arguments for the same reason. Never call this on the
  // receiver's queue: the wait below would block the very task it waits for.
  scope_.post([=, this] {
    Listener& listener = *listeners_.emplace_back(network_.makeListener(local, parameters));
    const auto onState = [ready, &listener](Listener::State state, std::error_code) {
      // A socket path has no port and stores 0, which still counts as ready.
      if (state == Listener::State::ready) *ready = listener.port().value_or(0);
    };
    listener.start(scope_.queue(), scope_.guard(onState), scope_.guard(onConnection));
  });
  if (!waitUntil([&] { return *ready >= 0; })) throw std::runtime_error("cannot listen");
  return static_cast<std::uint16_t>(*ready);
}

void ScriptedReceiver::adopt(ConnectionPtr connection) {
  scope_.spawn(greet(std::move(connection), false));
}

Task<> ScriptedReceiver::greet(ConnectionPtr connection, bool behindMultiplexer) {
  OwnedConnection newcomer(std::move(connection));
  try {
    co_await newcomer.start(scope_.queue());
    if (behindMultiplexer) co_await answerAsMultiplexer(newcomer);
  } catch (const std::exception&) {
    co_return;  // The sender gave up on this connection, as it may at any moment.
  }
  // A newcomer that failed above leaves the present link untouched. From here on it replaces that
  // link.
  if (link_) link_->cancel();
  link_ = newcomer.handOn();
  // Half a frame from the old link would otherwise be joined to the first bytes of the new one.
  reader_.clear();
  {
    const std::scoped_lock lock(mutex_);
    // Everything but the count starts afresh, so after a redial connections is 2 and pictures is
    // empty.
    heard_ = {.connections = heard_.connections + 1};
  }
  say(greeting_);
  keepAlive_ = scope_.every(500ms, 500ms, [this] { say(R"({"type":"ping"})"); });
  read();
}

void ScriptedReceiver::say(std::string message) {
  // The message goes to whichever link is current when the task runs, and there must be one by
  // then.
  scope_.post([this, message = std::move(message)] { link_->send(frame(asBytes(message)), {}); });
}

void ScriptedReceiver::setReading(bool reading) {
  // Turning reading off does not cancel a receive under way, so up to 65,536 more bytes may still
  // be taken in.
  scope_.post([this, reading] {
    reading_ = reading;
    read();
  });
}

void ScriptedReceiver::hangUp() {
  // What was heard stays as it is until the next peer has been greeted.
  scope_.post([this] { link_->cancel(); });
}

ScriptedReceiver::Heard ScriptedReceiver::heard() const {
  const std::scoped_lock lock(mutex_);
  return heard_;
}

void ScriptedReceiver::read() {
  if (!reading_) return;
  const auto onBytes = [this, link = link_.get()](const Bytes& bytes, std::error_code) {
    // Empty input ends the loop, and bytes from a replaced link must not reach the new link's
    // reader. In both cases no further receive is asked for here.
    if (bytes.empty() || link != link_.get()) return;
    reader_.append(bytes);
    while (const auto payload = reader_.next()) take(*payload);
    read();
  };
  link_->receive(1, 1 << 16, scope_.guard(onBytes));
}

void ScriptedReceiver::readDatagram(const ConnectionPtr& flow) {
  flow->receive(1, 1 << 16, scope_.guard([this, flow](const Bytes& bytes, std::error_code error) {
    if (error) return;
    const std::scoped_lock lock(mutex_);
    // One datagram holds one whole JSON object, so no framing is needed.
    heard_.datagrams.push_back(parseJsonObject(bytes).value());
    readDatagram(flow);
  }));
}

void ScriptedReceiver::take(ByteView payload) {
  const std::scoped_lock lock(mutex_);
  if (asText(payload).starts_with(R"({"cap":)")) {
    // The picture begins after the first closing brace, so its header must hold no nested object.
    // With {"cap":7} the brace is at 8 and the picture starts at 9.
    heard_.pictures.push_back(toBytes(payload.subspan(asText(payload).find('}') + 1)));
    return;
  }
  const Json message = parseJsonObject(payload).value();
  // A changed configuration starts a new stream, which could not be decoded together with the old
  // pictures. An identical repeat keeps them. The comparison has to come before the message is
  // stored, or it would be compared with itself.
  if (message.at("type") == "streamConfig" && heard_.ofType("streamConfig").size() > 0 &&
      heard_.ofType("streamConfig").back() != message) {
    heard_.pictures.clear();
  }
  heard_.messages.push_back(message);
}

}  // namespace tessary
