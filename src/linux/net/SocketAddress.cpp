/*
 * Converts between endpoints, the kernel's socket addresses and text. An address is kept as raw
 * bytes in storage that is large enough for each family, and the accessors check the family before
 * they read it as a concrete type. The scope is kept beside it, because an IPv4 address has no
 * field for one.
 */
#include "linux/net/SocketAddress.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/un.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace tessary {

namespace {

constexpr std::size_t kIpv4Bytes = sizeof(in_addr);

template <class Address>
SocketAddress wrap(const Address& address) {
  return {reinterpret_cast<const sockaddr*>(&address), sizeof address};
}

// Only valid once family() has been found to match `Address`.
template <class Address>
const Address& as(const SocketAddress& address) {
  return *reinterpret_cast<const Address*>(address.get());
}

// A failed query gives an empty address, whose family is 0 and which has no IP and port 0.
SocketAddress ask(int socket, int (*query)(int, sockaddr*, socklen_t*)) {
  sockaddr_storage storage{};
  socklen_t length = sizeof storage;
  auto* address = reinterpret_cast<sockaddr*>(&storage);
  return query(socket, address, &length) == 0 ? SocketAddress(address, length) : SocketAddress();
}

// Takes a name such as "eth0" or a number such as "3", names first. The result is 0 when it is
// neither, which parse() refuses.
unsigned interfaceIndex(const std::string& zone) {
  unsigned index = if_nametoindex(zone.c_str());
  if (index == 0) std::from_chars(zone.data(), zone.data() + zone.size(), index);
  return index;
}

std::optional<SocketAddress> parsePath(const std::string& path) {
  sockaddr_un address{.sun_family = AF_UNIX};
  // The path must leave room for its final zero: with 108 bytes in sun_path, 107 is the longest.
  if (path.empty() || path.size() >= sizeof address.sun_path) return std::nullopt;
  std::ranges::copy(path, address.sun_path);
  return wrap(address);
}

}  // namespace

// The kernel may report a length beyond the buffer, so it is capped. The storage starts as zeros,
// which also ends a Unix path that came without a final zero.
SocketAddress::SocketAddress(const sockaddr* address, socklen_t length)
    : length_(std::min<socklen_t>(length, sizeof storage_)) {
  std::memcpy(&storage_, address, length_);
  if (family() == AF_INET6) scope_ = as<sockaddr_in6>(*this).sin6_scope_id;
}

std::optional<SocketAddress> SocketAddress::parse(const Endpoint& endpoint) {
  if (const auto* socket = std::get_if<SocketPath>(&endpoint)) return parsePath(socket->path);
  const auto* target = std::get_if<HostPort>(&endpoint);
  if (!target) return std::nullopt;

  // "fe80::1%eth0" is split into "fe80::1" and the index of eth0. Without a '%' the whole host is
  // the IP and the scope is 0.
  const std::size_t mark = target->host.find('%');
  const std::string ip = target->host.substr(0, mark);
  const bool isScoped = mark != std::string::npos;
  const unsigned scope = isScoped ? interfaceIndex(target->host.substr(mark + 1)) : 0;
  if (isScoped && scope == 0) return std::nullopt;

  sockaddr_in6 v6{
      .sin6_family = AF_INET6, .sin6_port = htons(target->port), .sin6_scope_id = scope};
  if (inet_pton(AF_INET6, ip.c_str(), &v6.sin6_addr) == 1) return wrap(v6);
  sockaddr_in v4{.sin_family = AF_INET, .sin_port = htons(target->port)};
  if (inet_pton(AF_INET, ip.c_str(), &v4.sin_addr) != 1) return std::nullopt;
  SocketAddress address = wrap(v4);
  // sockaddr_in cannot carry the scope, so it is set here for openSocket(), which binds the socket
  // to that interface.
  address.scope_ = scope;
  return address;
}

SocketAddress SocketAddress::localOf(int socket) { return ask(socket, getsockname); }

SocketAddress SocketAddress::peerOf(int socket) {
  SocketAddress peer = ask(socket, getpeername);
  socklen_t size = sizeof peer.scope_;
  // Reads back the interface that an IPv4 socket was bound to, as getpeername() does not tell it.
  // If this fails the scope stays 0.
  if (peer.family() == AF_INET)
    getsockopt(socket, SOL_SOCKET, SO_BINDTOIFINDEX, &peer.scope_, &size);
  return peer;
}

ByteView SocketAddress::ip() const {
  if (family() == AF_INET) {
    return {reinterpret_cast<const std::uint8_t*>(&as<sockaddr_in>(*this).sin_addr), kIpv4Bytes};
  }
  if (family() != AF_INET6) return {};
  const in6_addr& address = as<sockaddr_in6>(*this).sin6_addr;
  const ByteView bytes(address.s6_addr);
  return IN6_IS_ADDR_V4MAPPED(&address) ? bytes.last(kIpv4Bytes) : bytes;
}

std::string SocketAddress::ipText() const {
  const ByteView bytes = ip();
  if (bytes.empty()) return {};
  std::array<char, INET6_ADDRSTRLEN> text{};
  inet_ntop(bytes.size() == kIpv4Bytes ? AF_INET : AF_INET6, bytes.data(), text.data(),
            text.size());
  return text.data();
}

Endpoint SocketAddress::endpoint() const {
  if (family() == AF_UNIX) return SocketPath{as<sockaddr_un>(*this).sun_path};
  // A scope whose interface has gone has no name and is left out of the host.
  const std::string zone = interfaceName(scope_);
  return HostPort{zone.empty() ? ipText() : ipText() + '%' + zone, port()};
}

bool SocketAddress::isLoopback() const {
  const ByteView bytes = ip();
  if (bytes.size() == kIpv4Bytes) return bytes[0] == IN_LOOPBACKNET;
  return std::ranges::equal(bytes, in6addr_loopback.s6_addr);
}

bool SocketAddress::isLinkLocal() const {
  const ByteView bytes = ip();
  if (bytes.size() == kIpv4Bytes) return bytes[0] == 169 && bytes[1] == 254;
  // Bytes that are neither none nor four can only be a true IPv6 address, so the cast holds.
  return !bytes.empty() && IN6_IS_ADDR_LINKLOCAL(&as<sockaddr_in6>(*this).sin6_addr);
}

std::uint16_t SocketAddress::port() const {
  if (family() == AF_INET) return ntohs(as<sockaddr_in>(*this).sin_port);
  return family() == AF_INET6 ? ntohs(as<sockaddr_in6>(*this).sin6_port) : 0;
}

std::string interfaceName(unsigned index) {
  std::array<char, IF_NAMESIZE> name{};
  return index != 0 && if_indextoname(index, name.data()) ? name.data() : "";
}

}  // namespace tessary
