/*
 * Plays connections, listeners and network reports in memory. A test calls the setters, and the
 * connection and listener handlers run as tasks on the queue given to start(), not inside the
 * test's call. On a connection, completeRead() matches the one pending read with queued bytes or
 * the end of the stream, and completeSends() answers the send handlers kept so far. Nothing is
 * locked, and queue_ is null before start(), so start() has to come before anything that posts.
 */
#include "support/FakeNetwork.h"

#include "support/ScopedActivity.h"

namespace tessary {

FakeConnection::FakeConnection(Endpoint endpoint, NetworkParameters madeWith)
    : parameters(std::move(madeWith)), endpoint_(std::move(endpoint)) {}

void FakeConnection::setState(State state, std::error_code error) {
  // Cancelled is final: a state set later is neither stored nor reported.
  if (state_ == State::cancelled) return;
  state_ = state;
  // Before start() the state changes silently, and start() itself then sets a new one.
  if (!queue_) return;
  // The task keeps the connection alive and looks the handler up when it runs. It calls a copy, so
  // a handler may replace itself meanwhile.
  queue_->post([self = shared_from_this(), state, error] {
    if (const auto handler = self->onState_) handler(state, error);
    if (state != State::cancelled) return;
    // The handlers go only after they have heard of the cancellation. This frees what they
    // captured, which may be the connection itself.
    self->onState_ = {};
    self->onViability_ = {};
  });
}

void FakeConnection::setViable(bool viable) {
  queue_->post([self = shared_from_this(), viable] {
    if (const auto handler = self->onViability_) handler(viable);
  });
}

void FakeConnection::deliver(ByteView bytes) {
  // A stream grows one run of bytes, while each datagram keeps its own entry. Delivering 3 bytes
  // and then 5 leaves one entry of 8 on a stream, but two entries on a datagram connection.
  if (incoming_.empty() || parameters.transport == NetworkParameters::Transport::datagram) {
    incoming_.emplace_back();
  }
  append(incoming_.back(), bytes);
  completeRead();
}

void FakeConnection::endStream(std::error_code error) {
  // The end stays set, so each later read that finds too few bytes also completes with it.
  end_ = error;
  completeRead();
}

void FakeConnection::setStalled(bool stalled) {
  stalled_ = stalled;
  if (!stalled) completeSends({});
}

void FakeConnection::start(QueuePtr queue) {
  queue_ = std::move(queue);
  setState(accepted ? State::ready : State::preparing);
}

void FakeConnection::cancel() {
  const auto cancelled = std::make_error_code(std::errc::operation_canceled);
  // Bytes not yet read are dropped first, so that a pending read completes empty and with the
  // error. The read, the sends and the new state are then posted in that order.
  incoming_.clear();
  endStream(cancelled);
  completeSends(cancelled);
  setState(State::cancelled);
}

void FakeConnection::send(Bytes bytes, SendHandler handler) {
  // The handler is stored before the state is checked, so that a send after cancel() still gets
  // its answer. Such a send is not recorded in `sent`, but a stalled one is.
  if (handler) unfinishedSends_.push_back(std::move(handler));
  if (state_ == State::cancelled) {
    return completeSends(std::make_error_code(std::errc::operation_canceled));
  }
  sent.push_back(std::move(bytes));
  if (!stalled_) completeSends({});
}

void FakeConnection::receive(std::size_t minimum, std::size_t maximum, ReceiveHandler handler) {
  // There is room for one pending read, so a caller has to wait for its handler before it reads
  // again.
  read_ = Read{minimum, maximum, std::move(handler)};
  completeRead();
}

void FakeConnection::completeRead() {
  if (!read_) return;
  // Only the front entry counts towards the minimum. With a minimum of 4 and 2 bytes queued the
  // read waits, and if the stream then ends, it completes with those 2 bytes and the end's error.
  const bool enough = !incoming_.empty() && incoming_.front().size() >= read_->minimum;
  if (!enough && !end_) return;
  Bytes bytes;
  if (!incoming_.empty()) {
    Bytes& front = incoming_.front();
    // What exceeds the maximum stays in front for the next read: of 10 bytes with a maximum of 4,
    // 6 remain.
    const auto end = front.begin() + std::ptrdiff_t(std::min(front.size(), read_->maximum));
    bytes.assign(front.begin(), end);
    front.erase(front.begin(), end);
    if (front.empty()) incoming_.pop_front();
  }
  const std::error_code error = enough ? std::error_code() : *end_;
  queue_->post([handler = std::move(read_->handler), bytes, error] { handler(bytes, error); });
  read_.reset();
}

void FakeConnection::completeSends(std::error_code error) {
  for (const auto& handler : std::exchange(unfinishedSends_, {})) {
    queue_->post([handler, error] { handler(error); });
  }
}

void FakeListener::setState(State state, std::error_code error) {
  // The handler is copied into the task, so cancel() can clear the member right after this call.
  if (onState_) queue_->post([handler = onState_, state, error] { handler(state, error); });
}

std::shared_ptr<FakeConnection> FakeListener::accept(HostPort peer, InterfaceType over) {
  // Needs start() first, which supplies the queue and the handler. The `accepted` flag makes the
  // connection's own start() go straight to ready.
  auto connection = std::make_shared<FakeConnection>(peer, parameters);
  connection->accepted = true;
  connection->path = pathOver(over, peer);
  queue_->post([handler = onConnection_, connection] { handler(connection); });
  return connection;
}

void FakeListener::start(QueuePtr queue, StateHandler onState, ConnectionHandler onConnection) {
  queue_ = std::move(queue);
  onState_ = std::move(onState);
  onConnection_ = std::move(onConnection);
  setState(State::ready);
}

void FakeListener::cancel() {
  cancelled = true;
  // Has to precede the clearing below, or the cancellation would not be reported.
  setState(State::cancelled);
  onState_ = {};
  onConnection_ = {};
}

std::optional<std::uint16_t> FakeListener::port() const {
  const auto* address = std::get_if<HostPort>(&local);
  return address ? std::optional(address->port) : std::nullopt;
}

void FakeNetwork::reportWiredPath(bool satisfied) {
  if (onWiredPath_) onWiredPath_(satisfied);
}

void FakeNetwork::reportServices(const std::vector<BrowseResult>& results) {
  if (onResults_) onResults_(results);
}

ConnectionPtr FakeNetwork::makeConnection(Endpoint endpoint, NetworkParameters parameters) {
  return connections.emplace_back(
      std::make_shared<FakeConnection>(std::move(endpoint), std::move(parameters)));
}

ListenerPtr FakeNetwork::makeListener(Endpoint local, NetworkParameters parameters) {
  // Thrown before anything is stored, so a failed attempt does not show up in `listeners`.
  if (listenError) throw std::system_error(listenError);
  return listeners.emplace_back(
      std::make_shared<FakeListener>(std::move(local), std::move(parameters)));
}

std::unique_ptr<Activity> FakeNetwork::watchWiredPath(QueuePtr queue,
                                                      std::function<void(bool)> onUpdate) {
  auto watch = std::make_unique<ScopedActivity>(std::move(queue));
  // There is one slot, so a second watch takes over the reports from the first.
  onWiredPath_ = watch->scope.hop(std::move(onUpdate));
  return watch;
}

std::unique_ptr<Activity> FakeNetwork::browse(
    std::string /*serviceType*/, QueuePtr queue,
    std::function<void(std::vector<BrowseResult>)> onResults) {
  auto watch = std::make_unique<ScopedActivity>(std::move(queue));
  onResults_ = watch->scope.hop(std::move(onResults));
  return watch;
}

NetworkPath pathOver(InterfaceType type, HostPort remote) {
  return {.interfaces = {{"en0", type}}, .remoteEndpoint = std::move(remote)};
}

}  // namespace tessary
