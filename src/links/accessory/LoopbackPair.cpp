#include "links/accessory/LoopbackPair.h"

#include <deque>

#include "platform/Await.h"
#include "platform/Scope.h"

namespace tessary {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::size_t kMaxArrivalsHeld = 16;

/// A loopback listener that admits its own client alone. Belongs to one queue.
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
                       scope_.guard([this](ConnectionPtr arrival) { arrive(std::move(arrival)); }));
    });
    co_return listener_->port().value_or(0);
  }

  /// Judges every arrival from now on by the local endpoint of `client`, once it has one.
  void expect(ConnectionPtr client) { client_ = std::move(client); }

  /// No other process can hold the address and port of a live connection to this listener.
  Task<ConnectionPtr> admit() {
    judgeHeld();
    while (!admitted_) {
      co_await awaitCallback([this](Completion<> done) { onAdmitted_ = std::move(done); });
    }
    co_return admitted_;
  }

 private:
  void arrive(ConnectionPtr arrival) {
    held_.push_back(std::move(arrival));
    if (held_.size() > kMaxArrivalsHeld) turnAwayOldest();
    judgeHeld();
  }

  /// Until the client's connection is up, and so has its local endpoint, no arrival can be told
  /// from the client's own; that is the one moment in which they are held.
  void judgeHeld() {
    const auto path = client_ ? client_->currentPath() : std::nullopt;
    if (!path || !path->localEndpoint) return;
    for (ConnectionPtr& arrival : std::exchange(held_, {})) {
      if (!admitted_ && arrival->endpoint() == *path->localEndpoint) {
        admitted_ = std::move(arrival);
      } else {
        arrival->cancel();
      }
    }
    if (admitted_ && onAdmitted_) onAdmitted_();
  }

  void turnAwayOldest() {
    held_.front()->cancel();
    held_.pop_front();
  }

  LocalScope scope_;
  ListenerPtr listener_;
  ConnectionPtr client_;
  std::deque<ConnectionPtr> held_;
  ConnectionPtr admitted_;
  Job onAdmitted_;
};

}  // namespace

Task<LoopbackPair> LoopbackPair::open(Network& network, QueuePtr clientQueue) {
  const QueuePtr queue = (co_await CurrentContext()).queue;
  Door door(network, queue);
  const std::uint16_t port = co_await door.listen();

  const auto dialled = network.makeConnection(HostPort{kLoopback, port}, {.noDelay = true});
  OwnedConnection client(dialled);
  door.expect(dialled);
  co_await client.start(clientQueue);

  OwnedConnection accepted(co_await door.admit());
  co_await accepted.start(queue);
  co_return LoopbackPair{std::move(client), std::move(accepted)};
}

}  // namespace tessary
