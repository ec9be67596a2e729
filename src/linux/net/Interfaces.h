#pragma once

#include "linux/net/SocketAddress.h"
#include "platform/Network.h"

namespace tessary {

/// The machine's interfaces and their addresses at one moment.
class Interfaces {
 public:
  /// Empty when the system cannot say.
  static Interfaces current();

  const std::vector<InterfaceAddress>& addresses() const { return addresses_; }
  /// The interface through which the kernel reaches `remote`; none without a route.
  std::optional<NetworkInterface> routeTo(const SocketAddress& remote) const;
  NetworkPath path(const SocketAddress& local, const SocketAddress& remote) const;
  /// Whether the path's interface has a link and its local address still exists.
  bool isViable(const NetworkPath& path) const;
  bool hasUsableWiredInterface() const;

 private:
  struct Link {
    NetworkInterface interface;
    bool hasCarrier = false;
  };

  bool hasCarrier(const std::string& name) const;

  /// By index.
  std::map<unsigned, Link> links_;
  std::vector<InterfaceAddress> addresses_;
};

}  // namespace tessary
