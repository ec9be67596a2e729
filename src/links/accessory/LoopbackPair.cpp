#include "links/accessory/LoopbackPair.h"

#include <deque>

#include "platform/Await.h"
#include "platform/Scope.h"

namespace tessary {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::size_t kMaxArrivalsHeld = 16;

/// A loopback listener that admits one known peer. Belongs to one queue.
class Door {
 public:
  Door(Network& network, QueuePtr queue)
      : scope_(std::move(queue)),
        listener_(network.makeListener(HostPort{kLoopback, 0}, {.noDelay = true})) {}
  Door(const Door&) = delete;
  Door& operator=(const Door&) = delete;
  ~Door() { listener_->cancel(); }

  Task<std::uint16_t> listen() {
    co_await awaitCallback([this](Completion<> done) {
      const auto onState = [done](Listener::State state, std::error_code error) {
        if (state == Listener::State::ready) return done();
        done.fail(error);
      };
      listener_->start(scope_.queue(), onState,
                       scope_.guard([this](ConnectionPtr arrival) { hold(std::move(arrival)); }));
    });
    co_return listener_->port().value_or(0);
  }

  /// No other process can hold the address and port of a live connection to this listener.
  Task<ConnectionPtr> admit(std::optional<Endpoint> peer) {
    for (;;) {
      for (; !arrivals_.empty(); turnAwayOldest()) {
        if (arrivals_.front()->endpoint() == peer) co_return arrivals_.front();
      }
      co_await awaitCallback([this](Completion<> done) { onArrival_ = std::move(done); });
    }
  }

 private:
  /// The client's own connection may arrive before the client knows its port.
  void hold(ConnectionPtr arrival) {
    if (arrivals_.size() == kMaxArrivalsHeld) turnAwayOldest();
    arrivals_.push_back(std::move(arrival));
    if (onArrival_) onArrival_();
  }

  void turnAwayOldest() {
    arrivals_.front()->cancel();
    arrivals_.pop_front();
  }

  LocalScope scope_;
  ListenerPtr listener_;
  std::deque<ConnectionPtr> arrivals_;
  Job onArrival_;
};

}  // namespace

Task<LoopbackPair> LoopbackPair::open(Network& network, QueuePtr clientQueue) {
  const QueuePtr queue = (co_await CurrentContext()).queue;
  Door door(network, queue);
  const std::uint16_t port = co_await door.listen();

  const auto dialled = network.makeConnection(HostPort{kLoopback, port}, {.noDelay = true});
  OwnedConnection client(dialled);
  co_await client.start(clientQueue);

  const NetworkPath path = dialled->currentPath().value_or(NetworkPath());
  OwnedConnection accepted(co_await door.admit(path.localEndpoint));
  co_await accepted.start(queue);
  co_return LoopbackPair{std::move(client), std::move(accepted)};
}

}  // namespace tessary
