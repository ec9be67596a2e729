/*
 * Drives one connection from dialling or accepting, through the handshake, to the exchange of data
 * and its end. advance() is where work resumes: a step that blocks calls await(), and the
 * reactor's wake-up calls advance() again. Sends and a receive made before start() are kept until
 * the connection is ready. Every way to fail or cancel goes through end(), which drops the channel
 * and answers what is pending. Handlers are called only by jobs on the queue, which is why nothing
 * is reported before start().
 */
#include "linux/net/LinuxConnection.h"

#include "linux/net/SocketOptions.h"
#include "linux/net/TlsChannel.h"

namespace tessary {

namespace {

/// How long at most a connection whose write failed stays ready for what its peer sent last.
constexpr auto kLastWordsTime = 2s;

// These errors leave the connection waiting for the interfaces to change; any other dial error
// ends it.
bool meansNoWayToPeer(std::error_code error) {
  using enum std::errc;
  return error == network_unreachable || error == host_unreachable || error == network_down ||
         error == address_not_available || error == no_such_device;
}

}  // namespace

template <class Function>
auto LinuxConnection::locked(Function function) {
  // The weak reference keeps a pending callback from prolonging the connection's life. `self` is
  // declared before the lock, so the mutex is unlocked before the last reference can go. A
  // callback that arrives after the end does nothing.
  return [weak = weak_from_this(), function](auto&&... arguments) {
    const auto self = weak.lock();
    if (!self) return;
    const std::scoped_lock lock(self->mutex_);
    if (!self->hasEnded()) function(std::forward<decltype(arguments)>(arguments)...);
  };
}

LinuxConnection::LinuxConnection(ReactorPtr reactor, std::shared_ptr<InterfaceMonitor> monitor,
                                 std::shared_ptr<Bonjour> bonjour, Endpoint endpoint,
                                 NetworkParameters parameters)
    : reactor_(std::move(reactor)),
      monitor_(std::move(monitor)),
      bonjour_(std::move(bonjour)),
      endpoint_(std::move(endpoint)),
      parameters_(std::move(parameters)),
      inbox_(isDatagram(parameters_)) {}

LinuxConnection::LinuxConnection(ReactorPtr reactor, std::shared_ptr<InterfaceMonitor> monitor,
                                 Accepted accepted, NetworkParameters parameters)
    : LinuxConnection(std::move(reactor), std::move(monitor), nullptr,
                      *accepted.path.remoteEndpoint, std::move(parameters)) {
  path_ = std::move(accepted.path);
  channel_ = std::move(accepted.channel);
}

void LinuxConnection::setStateHandler(StateHandler handler) {
  const std::scoped_lock lock(mutex_);
  // The swap leaves the old handler in the parameter, which is destroyed only after the lock is
  // released.
  std::swap(onState_, handler);
  // No state follows cancellation, so a handler set this late is released again, or it could keep
  // alive whatever it holds.
  if (state_ == State::cancelled && queue_) {
    queue_->post([self = shared_from_this()] { self->releaseHandlers(); });
  }
}

void LinuxConnection::setViabilityHandler(ViabilityHandler handler) {
  const std::scoped_lock lock(mutex_);
  if (state_ != State::cancelled) std::swap(onViability_, handler);
}

void LinuxConnection::start(QueuePtr queue) {
  const std::scoped_lock lock(mutex_);
  if (queue_) return;
  queue_ = std::move(queue);
  // A cancel() before start() had no queue to report on. Running end() again reports it now and
  // answers the sends and the receive made since.
  if (state_ == State::cancelled) return end(state_, error_);
  observation_ =
      monitor_->observe(locked([this](const Interfaces& now) { interfacesChanged(now); }));
  if (!channel_) return dial();
  setState(State::preparing);
  advance();
}

void LinuxConnection::cancel() {
  std::unique_lock lock(mutex_);
  if (state_ == State::cancelled) return;
  end(State::cancelled, make_error_code(std::errc::operation_canceled));
  // With a queue, the job that reports the cancellation releases the handlers. Without one, that
  // has to happen here, after unlocking.
  if (queue_) return;
  lock.unlock();
  releaseHandlers();
}

void LinuxConnection::send(Bytes bytes, SendHandler handler) {
  const std::scoped_lock lock(mutex_);
  outbox_.push_back({std::move(bytes), std::move(handler)});
  // Once there is an error and a queue, the outbox has been emptied, so the send that finishes
  // here is the one just added.
  if (error_ && queue_) return finishSend(error_);
  // If others stand before it, the first of them is waiting for the socket, and the flush that
  // follows will reach this one too.
  if (state_ == State::ready && outbox_.size() == 1) flush();
}

void LinuxConnection::receive(std::size_t minimum, std::size_t maximum, ReceiveHandler handler) {
  const std::scoped_lock lock(mutex_);
  if (onReceive_) {
    const auto busy = make_error_code(std::errc::operation_in_progress);
    if (queue_) queue_->post([handler = std::move(handler), busy] { handler({}, busy); });
    return;
  }
  onReceive_ = std::move(handler);
  inbox_.begin(minimum, maximum);
  if (hasEnded() && queue_) return finishReceive(error_);
  if (state_ == State::ready) fill();
}

Connection::State LinuxConnection::state() const {
  const std::scoped_lock lock(mutex_);
  return state_;
}

std::optional<NetworkPath> LinuxConnection::currentPath() const {
  const std::scoped_lock lock(mutex_);
  return path_;
}

std::optional<std::uint16_t> LinuxConnection::negotiatedCipherSuite() const {
  const std::scoped_lock lock(mutex_);
  return cipherSuite_;
}

void LinuxConnection::dial() {
  interfacesChangedSinceDial_ = false;
  setState(State::preparing);
  dial_ = std::make_shared<Dial>(reactor_, parameters_, locked([this](Dial::Outcome outcome) {
                                   dialled(std::move(outcome));
                                 }));
  dial_->start(endpoint_, bonjour_);
}

void LinuxConnection::dialled(Dial::Outcome outcome) {
  dial_.reset();
  if (const auto* error = std::get_if<std::error_code>(&outcome)) {
    if (!meansNoWayToPeer(*error)) return end(State::failed, *error);
    // If the interfaces changed during the dial, its failure may be out of date and no further
    // notice need come, so it dials again at once.
    return interfacesChangedSinceDial_ ? dial() : setState(State::waiting, *error);
  }
  Socket& socket = std::get<Socket>(outcome);
  path_ = Interfaces::current().path(SocketAddress::localOf(socket.descriptor()),
                                     SocketAddress::peerOf(socket.descriptor()));
  try {
    channel_ = makeChannel(std::move(socket), parameters_, TlsRole::client);
  } catch (const std::system_error& error) {
    return end(State::failed, error.code());
  }
  advance();
}

void LinuxConnection::interfacesChanged(const Interfaces& interfaces) {
  interfacesChangedSinceDial_ = true;
  if (state_ == State::waiting) return dial();
  // Only a change is reported: when the link goes down, `viable_` turns from true to false once,
  // and further notices with the same result stay silent.
  if (!path_ || interfaces.isViable(*path_) == viable_) return;
  viable_ = !viable_;
  queue_->post([self = shared_from_this(), viable = viable_] { self->deliverViability(viable); });
}

void LinuxConnection::advance() {
  // The state is checked anew before each step, since the one before may have ended the connection
  // and dropped the channel.
  if (state_ == State::preparing) shakeHands();
  if (state_ == State::ready) fill();
  if (state_ == State::ready) flush();
}

void LinuxConnection::shakeHands() {
  const Progress progress = channel_->handshake();
  if (progress.error) return end(State::failed, progress.error);
  if (progress.blockedUntil) return await(*progress.blockedUntil);
  cipherSuite_ = channel_->cipherSuite();
  setState(State::ready);
}

void LinuxConnection::flush() {
  while (!outbox_.empty()) {
    Send& next = outbox_.front();
    // Checking before writing lets an empty send finish in its turn without a write. If 600 of
    // 1,000 bytes were taken, the next write offers the remaining 400.
    if (next.written == next.bytes.size()) {
      finishSend({});
      continue;
    }
    const Progress progress = channel_->write(ByteView(next.bytes).subspan(next.written));
    if (progress.error) return writeFailed(progress.error);
    if (progress.blockedUntil) return await(*progress.blockedUntil);
    next.written += progress.bytes;
  }
}

void LinuxConnection::writeFailed(std::error_code error) {
  // A peer that says why it leaves and then closes makes our next write fail. Its message must
  // still be read, or a deliberate end would pass for a lost link.
  if (!inbox_.hasUnreadInput(*channel_)) return end(State::failed, error);
  // The state stays ready while the error is set, so new sends are refused at once but receives
  // can still read what is left.
  error_ = error;
  reactor_->postAt(reactor_->clock().now() + kLastWordsTime,
                   locked([this] { end(State::failed, error_); }));
  while (!outbox_.empty()) finishSend(error);
  fill();
}

void LinuxConnection::fill() {
  // Without a receive nothing is read here, and input stays in the socket.
  if (!onReceive_) return;
  const Progress progress = inbox_.fill(*channel_);
  // After a failed write, a read that brings nothing ends the connection even if it is merely
  // blocked, and reports the write's error.
  if (progress.bytes == 0 && error_) return end(State::failed, error_);
  if (progress.error) return end(State::failed, progress.error);
  if (progress.blockedUntil) return await(*progress.blockedUntil);
  finishReceive({});
}

void LinuxConnection::await(Readiness readiness) {
  bool& awaiting = awaiting_.at(static_cast<std::size_t>(readiness));
  // A receive and a wake-up can block on the same readiness; one wait serves both.
  if (std::exchange(awaiting, true)) return;
  channel_->when(readiness, locked([this, &awaiting] {
                   awaiting = false;
                   advance();
                 }));
}

void LinuxConnection::finishSend(std::error_code error) {
  if (SendHandler handler = std::move(outbox_.front().handler)) {
    queue_->post([handler = std::move(handler), error] { handler(error); });
  }
  outbox_.pop_front();
}

void LinuxConnection::finishReceive(std::error_code error) {
  // Clearing the handler first lets it ask for the next receive when it runs. Bytes that arrived
  // before an error are handed over along with it.
  queue_->post([handler = std::exchange(onReceive_, {}), bytes = inbox_.take(), error]() mutable {
    handler(std::move(bytes), error);
  });
}

// Callers return right after this, since the channel is gone. It can run twice, as when a failed
// connection is cancelled.
void LinuxConnection::end(State state, std::error_code error) {
  error_ = error;
  dial_.reset();
  channel_.reset();
  observation_.reset();
  state_ = state;
  if (!queue_) return;
  while (!outbox_.empty()) finishSend(error);
  if (onReceive_) finishReceive(error);
  setState(state, state == State::failed ? error : std::error_code());
}

void LinuxConnection::setState(State state, std::error_code error) {
  state_ = state;
  queue_->post([self = shared_from_this(), state, error] { self->deliverState(state, error); });
}

void LinuxConnection::deliverState(State state, std::error_code error) {
  std::unique_lock lock(mutex_);
  // The handler is looked up on delivery, so one set after the change was posted still hears of
  // it.
  const StateHandler handler = onState_;
  lock.unlock();
  if (handler) handler(state, error);
  if (state == State::cancelled) releaseHandlers();
}

void LinuxConnection::deliverViability(bool viable) {
  std::unique_lock lock(mutex_);
  const ViabilityHandler handler = onViability_;
  lock.unlock();
  if (handler) handler(viable);
}

void LinuxConnection::releaseHandlers() {
  std::unique_lock lock(mutex_);
  // The handlers move into a local that outlives the lock, so their destructors may call back in.
  const std::tuple released(std::exchange(onState_, {}), std::exchange(onViability_, {}),
                            std::exchange(outbox_, {}), std::exchange(onReceive_, {}));
  lock.unlock();
}

}  // namespace tessary
