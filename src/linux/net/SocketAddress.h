#pragma once

#include <sys/socket.h>

#include <optional>

#include "platform/Bytes.h"
#include "platform/Endpoint.h"

namespace tessary {

/// An IPv4, IPv6 or Unix socket address.
class SocketAddress {
 public:
  SocketAddress() = default;
  SocketAddress(const sockaddr* address, socklen_t length);

  /// None for a host name, an unknown scope, a service, or a path that is too long. An IPv4
  /// address may have a scope too, which ties the socket to that interface.
  static std::optional<SocketAddress> parse(const Endpoint& endpoint);
  static SocketAddress localOf(int socket);
  /// Of no family while the socket is not connected.
  static SocketAddress peerOf(int socket);

  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&storage_); }
  socklen_t length() const { return length_; }
  int family() const { return storage_.ss_family; }

  // These see an IPv4 peer of a dual-stack socket as the IPv4 address that it is.
  /// Four or sixteen bytes; none for a Unix socket.
  ByteView ip() const;
  /// Numeric, without the scope.
  std::string ipText() const;
  Endpoint endpoint() const;
  bool isLoopback() const;
  bool isLinkLocal() const;

  std::uint16_t port() const;
  /// The index of the interface that the address is tied to, or 0.
  unsigned scope() const { return scope_; }

 private:
  sockaddr_storage storage_{};
  socklen_t length_ = 0;
  unsigned scope_ = 0;
};

/// Empty when there is no such interface.
std::string interfaceName(unsigned index);

}  // namespace tessary
