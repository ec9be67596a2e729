#pragma once

#include "device/core/EntranceListener.h"

namespace tessary {

/// The network as a simulated device's receiver sees it. Its plain listener is the entrances, so no
/// plain port is ever open and no byte takes a detour. Its cursor port is any free one.
class DeviceNetwork final : public Network {
 public:
  /// `cursorHost` is the address on which cursor datagrams are taken; empty for all.
  DeviceNetwork(Network& network, Entrances entrances, std::string cursorHost)
      : network_(network), entrances_(std::move(entrances)), cursorHost_(std::move(cursorHost)) {}

  ListenerPtr makeListener(Endpoint /*local*/, NetworkParameters parameters) override {
    if (parameters.transport == NetworkParameters::Transport::datagram) {
      return network_.makeListener(HostPort{cursorHost_, 0}, std::move(parameters));
    }
    return std::make_shared<EntranceListener>(network_, entrances_);
  }

  ConnectionPtr makeConnection(Endpoint endpoint, NetworkParameters parameters) override {
    return network_.makeConnection(std::move(endpoint), std::move(parameters));
  }
  std::vector<InterfaceAddress> interfaceAddresses() override {
    return network_.interfaceAddresses();
  }
  std::unique_ptr<Activity> watchWiredPath(QueuePtr queue,
                                           std::function<void(bool)> onUpdate) override {
    return network_.watchWiredPath(std::move(queue), std::move(onUpdate));
  }
  std::unique_ptr<Activity> browse(
      std::string serviceType, QueuePtr queue,
      std::function<void(std::vector<BrowseResult>)> onResults) override {
    return network_.browse(std::move(serviceType), std::move(queue), std::move(onResults));
  }

 private:
  Network& network_;
  Entrances entrances_;
  std::string cursorHost_;
};

}  // namespace tessary
