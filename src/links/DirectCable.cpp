#include "links/DirectCable.h"

#include <arpa/inet.h>

#include <array>

#include "base/text/Encoding.h"

namespace tessary::DirectCable {

namespace {

bool isLinkLocalAddress(const std::string& text) {
  // inet_pton rejects a zone, so fe80::1%en0 is cut to fe80::1; text without a zone stays whole.
  const std::string address = text.substr(0, text.find('%'));
  std::array<std::uint8_t, sizeof(in6_addr)> bytes{};
  if (inet_pton(AF_INET, address.c_str(), bytes.data()) == 1) {
    return bytes[0] == 169 && bytes[1] == 254;
  }
  // The mask keeps the top two bits of the second byte: fe80 to febf pass, fec0 does not.
  return inet_pton(AF_INET6, address.c_str(), bytes.data()) == 1 && bytes[0] == 0xFE &&
         (bytes[1] & 0xC0) == 0x80;
}

bool isLinkLocalName(std::string_view host) {
  const std::string name = lowercased(host);
  return name.starts_with("169.254.") || name.starts_with("fe80:");
}

std::vector<std::string> addresses(Network& network, const std::string& interfaceName) {
  std::vector<std::string> found;
  for (const InterfaceAddress& entry : network.interfaceAddresses()) {
    if (entry.interface.name == interfaceName) found.push_back(entry.address);
  }
  return found;
}

}  // namespace

bool isLinkLocal(const std::optional<Endpoint>& endpoint) {
  const auto* address = endpoint ? std::get_if<HostPort>(&*endpoint) : nullptr;
  return address && (isLinkLocalAddress(address->host) || isLinkLocalName(address->host));
}

bool onlyLinkLocal(const std::vector<std::string>& addresses) {
  // all_of holds for an empty list, so an interface without addresses has to be ruled out first.
  return !addresses.empty() && std::ranges::all_of(addresses, isLinkLocalAddress);
}

bool isDirectLink(Network& network, const NetworkInterface& interface) {
  return interface.type == InterfaceType::wiredEthernet && !interface.name.starts_with("anpi") &&
         onlyLinkLocal(addresses(network, interface.name));
}

bool hasLinkLocalWiredPath(const Connection& connection) {
  const auto path = connection.currentPath();
  return path && path->isWired() &&
         isLinkLocal(path->remoteEndpoint.value_or(connection.endpoint()));
}

bool carries(Network& network, const Connection& connection) {
  const auto path = connection.currentPath();
  // The interface judged is the path's first, hence the test for an empty list.
  return path && !path->interfaces.empty() && hasLinkLocalWiredPath(connection) &&
         onlyLinkLocal(addresses(network, path->interfaces.front().name));
}

}  // namespace tessary::DirectCable
