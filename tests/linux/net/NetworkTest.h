/*
 * Gives the network tests one scheduler and one LinuxNetwork, and wraps each listener or
 * connection made from them in a helper that runs on that scheduler. For tests with a second
 * machine, FarListener builds its own network at the far end of a cable and accepts there.
 */
#pragma once

#include <gmock/gmock.h>

#include "linux/net/LinuxNetwork.h"
#include "support/Peer.h"
#include "support/services/Cable.h"

namespace tessary {

class NetworkTest : public testing::Test {
 protected:
  using State = Connection::State;

  // An empty host takes every local address, and port 0 lets the system choose a free port, which
  // the test reads back from the server.
  static inline const HostPort kAnyPort{"", 0};
  static inline const NetworkParameters kUdp{.transport = NetworkParameters::Transport::datagram};

  Server listen(Endpoint local = kAnyPort, NetworkParameters parameters = {}) {
    return {scheduler, network.makeListener(std::move(local), std::move(parameters))};
  }
  Peer dial(Endpoint remote, NetworkParameters parameters = {}) {
    return {scheduler, network.makeConnection(std::move(remote), std::move(parameters))};
  }
  static HostPort loopback(std::uint16_t port) { return {"127.0.0.1", port}; }
  // The endpoint must be present and be a HostPort; an empty optional or a socket path throws.
  static std::string hostOf(const std::optional<Endpoint>& endpoint) {
    return std::get<HostPort>(endpoint.value()).host;
  }

  ThreadedScheduler scheduler;
  LinuxNetwork network;
};

/// A TCP port at a cable's far end that takes connections and reads nothing.
class FarListener {
 public:
  static constexpr std::uint16_t kPort = 9012;

  explicit FarListener(const Cable& cable) {
    cable.onFarMachine([&] {
      // The network is built inside the callback, so that it comes into being on the far machine.
      listener_ = network_.emplace().makeListener(HostPort{"", kPort}, {});
      // The handler owns the accepted connections. Without that they would be destroyed on
      // arrival, which closes them.
      listener_->start(cable.farQueue(), {},
                       [held = std::make_shared<std::vector<ConnectionPtr>>()](ConnectionPtr next) {
                         held->push_back(std::move(next));
                       });
    });
  }
  ~FarListener() { listener_->cancel(); }

 private:
  std::optional<LinuxNetwork> network_;
  ListenerPtr listener_;
};

}  // namespace tessary
