#include "receiver/link/CursorListener.h"

#include "base/log/Log.h"
#include "base/wire/Json.h"
#include "receiver/link/Peer.h"

namespace tessary {

namespace {

constexpr std::size_t kMaxDatagramBytes = 65'535;

std::optional<std::uint64_t> sequenceOf(const Json& message) {
  const Json* field = jsonField(message, "s");
  if (field && field->is_number_unsigned()) return field->get<std::uint64_t>();
  const auto whole = jsonInteger(message, "s");
  return whole >= 0 ? std::optional<std::uint64_t>(*whole) : std::nullopt;
}

}  // namespace

CursorListener::CursorListener(Scope scope, Network& network, const SessionLink& link,
                               StreamStatistics& statistics, const ReceiverPublisher& publisher,
                               Job onPortChanged)
    : scope_(std::move(scope)),
      network_(network),
      link_(link),
      statistics_(statistics),
      publisher_(publisher),
      onPortChanged_(std::move(onPortChanged)) {}

std::optional<std::uint16_t> CursorListener::port() const {
  return cursorListenerReady_ ? cursorListener_->port() : std::nullopt;
}

void CursorListener::startCursorListener(std::uint16_t port) {
  stopCursorListener();
  try {
    cursorListener_ = network_.makeListener(HostPort{"", port},
                                            {.transport = NetworkParameters::Transport::datagram,
                                             .serviceClass = ServiceClass::responsiveData});
  } catch (const std::system_error& error) {
    Log::info("cursor listener failed on udp :{}: {} (cursor stays on TCP)", port,
              error.code().message());
    return;
  }
  const Scope& scope = listenerScope_.emplace(scope_.queue());
  cursorListener_->start(scope.queue(),
                         scope.guard(std::bind_front(&CursorListener::handleListenerState, this)),
                         scope.guard(std::bind_front(&CursorListener::accept, this)));
}

void CursorListener::stopCursorListener() {
  cancelFlow();
  if (const auto listener = std::exchange(cursorListener_, {})) listener->cancel();
  listenerScope_.reset();
  cursorListenerReady_ = false;
}

void CursorListener::beginSession() {
  cancelFlow();
  lastCursorSeq_ = 0;
  publisher_.resetCursor();
}

void CursorListener::applyCursor(const Json& message) {
  if (const auto sequence = sequenceOf(message)) {
    if (*sequence <= lastCursorSeq_) return;
    lastCursorSeq_ = *sequence;
  }
  statistics_.countCursorUpdate();
  publisher_.moveCursor({jsonNumber(message, "x").value_or(0), jsonNumber(message, "y").value_or(0),
                         jsonInteger(message, "v") == 1});
}

void CursorListener::handleListenerState(Listener::State state, std::error_code error) {
  cursorListenerReady_ = state == Listener::State::ready;
  if (state == Listener::State::cancelled) return;
  if (cursorListenerReady_) {
    Log::info("cursor listener ready on udp :{}", port().value_or(0));
  } else {
    Log::info("cursor listener failed: {} (cursor stays on TCP)", error.message());
    stopCursorListener();
  }
  onPortChanged_();
}

void CursorListener::accept(ConnectionPtr flow) {
  if (!link_.isAlive() || peerOf(*flow).host != peerOf(*link_.connection()).host) {
    flow->cancel();
    return;
  }
  cancelFlow();
  cursorConnection_ = std::move(flow);
  lastCursorSeq_ = 0;
  const Scope& scope = flowScope_.emplace(scope_.queue());
  cursorConnection_->setStateHandler(
      scope.guard([this](Connection::State state, std::error_code error) {
        if (state != Connection::State::failed) return;
        Log::info("cursor channel failed: {}", error.message());
        cancelFlow();
      }));
  cursorConnection_->start(scope.queue());
  receiveCursorDatagrams();
}

void CursorListener::cancelFlow() {
  if (const auto flow = std::exchange(cursorConnection_, {})) flow->cancel();
  flowScope_.reset();
}

void CursorListener::receiveCursorDatagrams() {
  cursorConnection_->receive(
      1, kMaxDatagramBytes, flowScope_->guard([this](const Bytes& datagram, std::error_code error) {
        if (error) return Log::info("cursor channel receive error: {}", error.message());
        handleCursorDatagram(datagram);
        receiveCursorDatagrams();
      }));
}

void CursorListener::handleCursorDatagram(ByteView datagram) {
  const auto message = parseJsonObject(datagram);
  if (!message || jsonString(*message, "type") != "cursor") return;
  const auto sequence = sequenceOf(*message);
  if (!sequence) return;
  if (*sequence <= lastCursorSeq_) return statistics_.countCursorLosses(1);

  if (lastCursorSeq_ == 0) {
    Log::info("cursor channel: receiving datagrams");
    link_.send({{"type", "cursorAck"}});
  } else {
    statistics_.countCursorLosses(*sequence - lastCursorSeq_ - 1);
  }
  applyCursor(*message);
}

}  // namespace tessary
