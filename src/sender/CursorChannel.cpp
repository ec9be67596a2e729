/*
 * Sends cursor messages over a UDP connection next to the TCP link. openCursorChannel() dials the
 * link's remote host, stateChanged() marks the channel ready, and until confirm() is called
 * positions go out on both ways. If no confirmation comes in time the channel is closed and the
 * link carries them alone. Each channel is bound to the link's connection generation at the time
 * of dialing.
 */
#include "sender/CursorChannel.h"

#include <utility>

#include "base/log/Log.h"
#include "platform/Network.h"
#include "sender/Link.h"
#include "sender/SenderTransport.h"

namespace tessary {

namespace {

constexpr auto kConfirmationTimeOut = 3s;

// Gives none when the path has no remote endpoint or names it by something other than host and
// port.
std::optional<std::string> remoteHost(const Connection& connection) {
  const auto path = connection.currentPath();
  if (!path || !path->remoteEndpoint) return std::nullopt;
  const auto* remote = std::get_if<HostPort>(&*path->remoteEndpoint);
  return remote ? std::optional(remote->host) : std::nullopt;
}

}  // namespace

// Writes to channel_ go through here. The session queue is the only writer, so it reads without
// the lock. The mutex is not recursive, so a change must not call update() or sendPosition().
template <class Change>
void CursorChannel::update(Change change) {
  const std::scoped_lock lock(cursorNetworkLock_);
  change(channel_);
}

CursorChannel::CursorChannel(Scope scope, std::string endpointName, const Route& route,
                             Network& network, Link& link, Job onReady)
    : scope_(std::move(scope)),
      endpointName_(std::move(endpointName)),
      route_(route),
      network_(network),
      link_(link),
      onReady_(std::move(onReady)) {}

void CursorChannel::openCursorChannel(std::optional<std::int64_t> port) {
  if (channel_.connection && channel_.port == port) return;
  closeCursorChannel();
  // An empty optional compares less than 1, so a hello without a port stops here before *port is
  // read. A value such as 70000 fails the range test.
  if (!route_.is<TcpTransport>() || port < 1 || !std::in_range<std::uint16_t>(*port)) return;
  if (const auto host = remoteHost(*link_.connection())) {
    dial({*host, static_cast<std::uint16_t>(*port)});
  } else {
    Log::info("cursor channel: no remote host for {}, cursor stays on TCP", endpointName_);
  }
}

void CursorChannel::closeCursorChannel() {
  const ConnectionPtr closing = channel_.connection;
  update([](Channel& channel) { channel = {}; });
  confirmationTimeOut_.cancel();
  if (!closing) return;
  // The handler is removed before cancelling, so the cancel does not lead back into
  // stateChanged().
  closing->setStateHandler({});
  closing->cancel();
}

void CursorChannel::confirm() {
  if (!channel_.connection || channel_.confirmed) return;
  update([](Channel& channel) { channel.confirmed = true; });
  Log::info("cursor channel confirmed by the receiver");
}

void CursorChannel::sendPosition(std::string text, std::uint64_t connectionGeneration) {
  std::unique_lock lock(cursorNetworkLock_);
  // The copy lets the send run outside the lock and keeps the connection alive if the session
  // queue closes the channel meanwhile.
  const Channel channel = channel_;
  lock.unlock();
  if (channel.ready && channel.connectionGeneration == connectionGeneration) {
    channel.connection->send(toBytes(text), {});
    // An unconfirmed channel may be losing its datagrams, so the same text also goes on the link.
    if (channel.confirmed) return;
  }
  sendOnLink(std::move(text), connectionGeneration);
}

void CursorChannel::sendOnLink(std::string text, std::uint64_t connectionGeneration) {
  scope_.post([this, text = std::move(text), connectionGeneration] {
    // Tested when the job runs and not when it is posted, because the link may have moved to
    // another connection in between. The text is then dropped.
    if (link_.carriesStream() && connectionGeneration == link_.connectionGeneration()) {
      link_.sendJSONFrame(text);
    }
  });
}

void CursorChannel::dial(const HostPort& receiver) {
  const ConnectionPtr connection =
      network_.makeConnection(receiver, {.transport = NetworkParameters::Transport::datagram,
                                         .serviceClass = ServiceClass::responsiveData});
  // Stored before start(), so the first state change finds the channel it belongs to.
  update([&](Channel& channel) {
    channel = {connection, receiver.port, link_.connectionGeneration()};
  });
  connection->setStateHandler(
      scope_.guard([this, receiver](Connection::State state, std::error_code error) {
        stateChanged(receiver, state, error);
      }));
  connection->start(scope_.queue());
}

void CursorChannel::stateChanged(const HostPort& receiver, Connection::State state,
                                 std::error_code error) {
  using State = Connection::State;
  // Follows the state in both directions: a channel that falls back to waiting sends positions to
  // the link again.
  update([state](Channel& channel) { channel.ready = state == State::ready; });
  if (state == State::waiting || state == State::failed) {
    Log::info("cursor channel {}: {}, cursor stays on TCP", toString(state), error.message());
  }
  if (state == State::failed) closeCursorChannel();
  if (state != State::ready) return;

  Log::info("cursor channel ready: udp {}:{}", receiver.host, receiver.port);
  // Runs after ready is stored, so a position sent in response already goes over UDP.
  onReady_();
  confirmationTimeOut_ = scope_.after(kConfirmationTimeOut, [this] {
    if (channel_.confirmed) return;
    Log::info("cursor channel: no ack after 3s — staying on TCP");
    closeCursorChannel();
  });
}

}  // namespace tessary
