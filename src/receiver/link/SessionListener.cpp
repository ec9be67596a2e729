#include "receiver/link/SessionListener.h"

#include "base/log/Log.h"

namespace tessary {

namespace {
constexpr Duration kRestartDelay = 1s;
}  // namespace

SessionListener::SessionListener(Scope scope, Network& network, const ReceiverPublisher& publisher,
                                 Handlers handlers)
    : scope_(std::move(scope)),
      network_(network),
      publisher_(publisher),
      handlers_(std::move(handlers)) {}

void SessionListener::start(std::uint16_t port) {
  port_ = port;
  restartListener();
}

void SessionListener::ensureListening() {
  if (listenerHealthy_) return;
  Log::info("listener not healthy — restarting");
  restartListener();
}

void SessionListener::readvertise() {
  if (!listener_) return;
  const AdvertisedService service = handlers_.advertisedService();
  listener_->setService(service);
  Log::info("re-advertising as \"{}\"", service.name);
}

void SessionListener::stop() {
  if (const auto listener = std::exchange(listener_, {})) listener->cancel();
  listenerScope_.reset();
  listenerHealthy_ = false;
}

void SessionListener::restartListener() {
  stop();
  try {
    listener_ = network_.makeListener(
        HostPort{"", port_}, {.noDelay = true, .serviceClass = ServiceClass::interactiveVideo});
  } catch (const std::system_error& error) {
    publisher_.setStatus("Listener failed: " + error.code().message());
    return;
  }
  const Scope& scope = listenerScope_.emplace(scope_.queue());
  listener_->setService(handlers_.advertisedService());
  listener_->start(scope.queue(), scope.guard(std::bind_front(&SessionListener::handleState, this)),
                   scope.guard(handlers_.onConnection));
  handlers_.onCreated(port_);
}

void SessionListener::handleState(Listener::State state, std::error_code error) {
  listenerHealthy_ = state == Listener::State::ready;
  if (listenerHealthy_) publisher_.setStatus("Ready to connect");
  if (state != Listener::State::failed) return;
  Log::info("listener failed: {} — restarting in 1s", error.message());
  publisher_.setStatus("Listener failed — restarting…");
  listenerScope_->postAfter(kRestartDelay, [this] { restartListener(); });
}

}  // namespace tessary
