#include "receiver/link/SessionLink.h"

#include "base/log/Log.h"
#include "receiver/link/Peer.h"

namespace tessary {

namespace {

using State = Connection::State;

constexpr std::size_t kMaxFrameBytes = 64 * 1024 * 1024;
constexpr Duration kSilenceLimit = 5s;

bool hasEnded(State state) { return state == State::failed || state == State::cancelled; }

}  // namespace

SessionLink::SessionLink(Scope scope, Handlers handlers)
    : scope_(std::move(scope)), handlers_(std::move(handlers)), buffer_(kMaxFrameBytes) {}

bool SessionLink::isReady() const { return connection_ && connection_->state() == State::ready; }

bool SessionLink::isAlive() const { return connection_ && !hasEnded(connection_->state()); }

void SessionLink::adopt(ConnectionPtr connection, ByteView initialData) {
  cancel();
  connection_ = std::move(connection);
  lastDataReceived_ = scope_.now();
  connection_->setStateHandler(connectionScope_.emplace(scope_.queue())
                                   .guard(std::bind_front(&SessionLink::handleState, this)));
  if (initialData.empty()) {
    connection_->start(scope_.queue());
  } else {
    becomeReady();
  }
  if (drainFrames(initialData)) receive();
}

void SessionLink::send(const Json& message) const {
  if (connection_) sendControl(*connection_, message);
}

void SessionLink::runWatchdog() {
  if (isReady() && scope_.now() - lastDataReceived_ > kSilenceLimit) {
    drop("watchdog: nothing from the Mac for >5s");
  }
}

void SessionLink::cancel() {
  if (const auto connection = std::exchange(connection_, {})) {
    connection->setStateHandler({});
    connection->cancel();
  }
  connectionScope_.reset();
  buffer_.clear();
}

void SessionLink::handleState(State state, std::error_code) {
  if (state == State::ready) becomeReady();
  if (hasEnded(state)) handlers_.onLost();
}

void SessionLink::becomeReady() {
  lastDataReceived_ = scope_.now();
  handlers_.onReady(transport());
}

std::string SessionLink::transport() const {
  // A USB tunnel ends on the device itself.
  const std::string host = peerOf(*connection_).host;
  if (host == "127.0.0.1" || host == "::1" || host == "localhost") return "USB";
  const auto path = connection_->currentPath();
  return !path || path->uses(InterfaceType::wifi) ? "WiFi" : "Cable";
}

void SessionLink::receive() {
  connection_->receive(1, kMaxReadBytes,
                       connectionScope_->guard(std::bind_front(&SessionLink::handleRead, this)));
}

void SessionLink::handleRead(const Bytes& bytes, std::error_code error) {
  if (!drainFrames(bytes)) return;
  if (!error && !bytes.empty()) return receive();
  // Nothing more is read from this connection.
  buffer_.clear();
  if (error) {
    Log::info("receive error: {}", error.message());
  } else {
    Log::info("peer closed connection");
    handlers_.onLost();
  }
}

bool SessionLink::drainFrames(ByteView bytes) {
  if (bytes.empty()) return true;
  lastDataReceived_ = scope_.now();
  handlers_.onBytes(bytes.size());
  buffer_.append(bytes);
  try {
    while (const auto payload = buffer_.next()) handlers_.onPayload(*payload);
    return true;
  } catch (const FrameTooLong& error) {
    drop(error.what());
    return false;
  }
}

void SessionLink::drop(std::string_view reason) {
  Log::info("{} — dropping connection", reason);
  cancel();
  handlers_.onLost();
}

}  // namespace tessary
