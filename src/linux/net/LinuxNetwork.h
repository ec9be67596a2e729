#pragma once

#include "platform/Network.h"

namespace tessary {

class Bonjour;
class InterfaceMonitor;
class Reactor;

/// The machine's real network: sockets, OpenSSL, Avahi and the kernel's routes. What it made may
/// be released after it has gone, but does nothing more by then.
class LinuxNetwork final : public Network {
 public:
  LinuxNetwork();
  ~LinuxNetwork() override;

  ConnectionPtr makeConnection(Endpoint endpoint, NetworkParameters parameters) override;
  ListenerPtr makeListener(Endpoint local, NetworkParameters parameters) override;
  std::vector<InterfaceAddress> interfaceAddresses() override;
  std::unique_ptr<Activity> watchWiredPath(QueuePtr queue,
                                           std::function<void(bool)> onUpdate) override;
  std::unique_ptr<Activity> browse(
      std::string serviceType, QueuePtr queue,
      std::function<void(std::vector<BrowseResult>)> onResults) override;

 private:
  std::shared_ptr<Reactor> reactor_;
  std::shared_ptr<InterfaceMonitor> monitor_;
  std::shared_ptr<Bonjour> bonjour_;
};

/// The multiplexer's socket when USBMUXD_SOCKET_ADDRESS names one, as "UNIX:/path".
std::optional<std::string> usbmuxSocketFromEnvironment();

}  // namespace tessary
