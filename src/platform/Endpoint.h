#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tessary {

struct HostPort {
  /// A name or a numeric address. A link-local IPv6 address carries its scope: "fe80::1%eth0".
  std::string host;
  std::uint16_t port = 0;

  bool operator==(const HostPort&) const = default;
};

/// A Bonjour service, resolved each time it is dialled.
struct ServiceEndpoint {
  std::string name;
  std::string type;
  std::string domain;

  bool operator==(const ServiceEndpoint&) const = default;
};

struct SocketPath {
  std::string path;

  bool operator==(const SocketPath&) const = default;
};

using Endpoint = std::variant<HostPort, ServiceEndpoint, SocketPath>;

}  // namespace tessary
