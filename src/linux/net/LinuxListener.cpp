/*
 * Accepts connections on one address and hands them to a handler on the queue, keeping a Bonjour
 * advertisement in step if a service is set. awaitConnection() arms a single wait; when it fires,
 * the reactor posts a job to the queue, and that job runs accept(), which arms the next. start()
 * takes effect once, and cancel() is final. Whether there is an acceptor tells the other methods
 * whether the listener is open.
 */
#include "linux/net/LinuxListener.h"

#include "base/log/Log.h"
#include "linux/net/DatagramAcceptor.h"
#include "linux/net/SocketOptions.h"
#include "linux/net/StreamAcceptor.h"

namespace tessary {

namespace {

/// After running out of descriptors, say.
constexpr auto kAcceptRetryDelay = 1s;

// Opening a socket is the test: the descriptor's constructor throws if the system refuses one.
bool hasIpv6() try {
  const FileDescriptor probe(socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  return true;
} catch (const std::system_error&) {
  return false;
}

SocketAddress bindAddress(Endpoint local) {
  auto* address = std::get_if<HostPort>(&local);
  // An empty host means every address, in IPv4 form only where IPv6 is not to be had.
  if (address && address->host.empty()) address->host = hasIpv6() ? "::" : "0.0.0.0";
  if (const auto parsed = SocketAddress::parse(local)) return *parsed;
  throw std::system_error(make_error_code(std::errc::invalid_argument));
}

}  // namespace

LinuxListener::LinuxListener(ReactorPtr reactor, std::shared_ptr<InterfaceMonitor> monitor,
                             std::shared_ptr<Bonjour> bonjour, const Endpoint& local,
                             NetworkParameters parameters)
    : reactor_(std::move(reactor)),
      monitor_(std::move(monitor)),
      bonjour_(std::move(bonjour)),
      address_(bindAddress(local)),
      parameters_(std::move(parameters)) {}

void LinuxListener::setService(AdvertisedService service) {
  const std::scoped_lock lock(mutex_);
  service_ = std::move(service);
  // Before start() this does nothing, as there is no port to advertise yet; start() then
  // advertises the stored service.
  advertise();
}

void LinuxListener::start(QueuePtr queue, StateHandler onState, ConnectionHandler onConnection) {
  const std::scoped_lock lock(mutex_);
  if (queue_ || cancelled_) return;
  queue_ = std::move(queue);
  onState_ = std::move(onState);
  onConnection_ = std::move(onConnection);
  try {
    if (isDatagram(parameters_)) {
      acceptor_ = std::make_unique<DatagramAcceptor>(reactor_, address_, parameters_);
    } else {
      acceptor_ = std::make_unique<StreamAcceptor>(reactor_, address_, parameters_);
    }
  } catch (const std::system_error& error) {
    // The queue stays set, so a listener that failed to open cannot be started again.
    return report(State::failed, error.code());
  }
  // The ready report is posted before the first wait is armed, and so ahead of any job that
  // accepts.
  report(State::ready);
  advertise();
  awaitConnection();
}

void LinuxListener::cancel() {
  const std::scoped_lock lock(mutex_);
  // Before start() there is no handler to tell, but the flag makes a later start() do nothing.
  if (std::exchange(cancelled_, true) || !queue_) return;
  advertisement_.reset();
  acceptor_.reset();
  // Both handlers are released on their queue, outside the lock.
  queue_->post(
      [onState = std::exchange(onState_, {}), released = std::exchange(onConnection_, {})] {
        if (onState) onState(State::cancelled, {});
      });
}

std::optional<std::uint16_t> LinuxListener::port() const {
  const std::scoped_lock lock(mutex_);
  // A Unix socket has no port.
  if (!acceptor_ || address_.family() == AF_UNIX) return std::nullopt;
  return acceptor_->address().port();
}

void LinuxListener::advertise() {
  advertisement_.reset();
  if (acceptor_ && service_) {
    advertisement_ = bonjour_->advertise(*service_, acceptor_->address().port());
  }
}

void LinuxListener::awaitConnection() { acceptor_->whenReady(acceptOnQueue()); }

void LinuxListener::report(State state, std::error_code error) {
  if (onState_) queue_->post([handler = onState_, state, error] { handler(state, error); });
}

Job LinuxListener::acceptOnQueue() {
  // Both references are weak, so a wait that never fires keeps neither the listener nor its queue
  // alive.
  return [weak = weak_from_this(), weakQueue = std::weak_ptr(queue_)] {
    if (const auto queue = weakQueue.lock()) {
      queue->post([weak] {
        if (const auto self = weak.lock()) self->accept();
      });
    }
  };
}

void LinuxListener::accept() {
  std::unique_lock lock(mutex_);
  // The listener may have been cancelled while this job stood in the queue.
  if (!acceptor_) return;
  ConnectionPtr connection;
  try {
    if (auto accepted = acceptor_->accept()) {
      connection =
          std::make_shared<LinuxConnection>(reactor_, monitor_, std::move(*accepted), parameters_);
    }
    // The next wait is armed even if this wake-up brought no connection.
    awaitConnection();
  } catch (const std::system_error& error) {
    Log::info("network: cannot accept a connection: {}", error.what());
    // Waiting for readiness again could fire at once, since the connection that failed may still
    // be pending. The pause keeps that from becoming a busy loop.
    reactor_->postAt(reactor_->clock().now() + kAcceptRetryDelay, acceptOnQueue());
  }
  // The copy is called without the lock, so the handler may call cancel().
  const ConnectionHandler handler = onConnection_;
  lock.unlock();
  if (connection && handler) handler(std::move(connection));
}

}  // namespace tessary
