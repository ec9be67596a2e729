/*
 * Takes a snapshot of the machine's links and addresses, and answers questions about it. current()
 * fills the two tables from one system list, and the other methods read only those, except that
 * routeTo() also asks the kernel over netlink which interface leads to an address. Its answer is
 * an index, which is looked up in the snapshot, so an interface that appeared later is not found.
 */
#include "linux/net/Interfaces.h"

#include <ifaddrs.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <netpacket/packet.h>

#include <array>
#include <cstring>
#include <fstream>

#include "linux/net/FileDescriptor.h"
#include "platform/Owned.h"

namespace tessary {

namespace {

constexpr unsigned kLoopbackIndex = 1;

/// Devices that look like Ethernet but are not a cable, by the kernel's name for their kind.
constexpr std::array<std::pair<std::string_view, InterfaceType>, 4> kDeviceTypes{{
    {"DEVTYPE=wlan", InterfaceType::wifi},
    {"DEVTYPE=wwan", InterfaceType::cellular},
    {"DEVTYPE=bluetooth", InterfaceType::other},
    {"DEVTYPE=bridge", InterfaceType::other},
}};

// Wireless devices also report Ethernet hardware, so the kernel's own name for the kind is checked
// before the hardware type.
InterfaceType typeOf(const ifaddrs& link) {
  if (link.ifa_flags & IFF_LOOPBACK) return InterfaceType::loopback;
  std::ifstream facts("/sys/class/net/" + std::string(link.ifa_name) + "/uevent");
  for (std::string line; std::getline(facts, line);) {
    for (const auto& [fact, type] : kDeviceTypes) {
      if (line == fact) return type;
    }
  }
  const auto* hardware = reinterpret_cast<const sockaddr_ll*>(link.ifa_addr);
  return hardware && hardware->sll_hatype == ARPHRD_ETHER ? InterfaceType::wiredEthernet
                                                          : InterfaceType::other;
}

// This is sent to the kernel byte for byte, so each attribute header stands directly before its
// value. The destination comes last because its length varies.
struct RouteRequest {
  nlmsghdr header;
  rtmsg route;
  rtattr scopeAttribute;
  std::uint32_t scope;
  rtattr destinationAttribute;
  std::array<std::uint8_t, sizeof(in6_addr)> destination;
};

RouteRequest routeRequest(const SocketAddress& remote) {
  const ByteView ip = remote.ip();
  RouteRequest request{};
  // The fields before the destination take 40 bytes, so a request is 44 bytes long for IPv4 and 56
  // for IPv6.
  request.header.nlmsg_len = offsetof(RouteRequest, destination) + ip.size();
  request.header.nlmsg_type = RTM_GETROUTE;
  request.header.nlmsg_flags = NLM_F_REQUEST;
  request.route.rtm_family = ip.size() == sizeof(in_addr) ? AF_INET : AF_INET6;
  request.route.rtm_dst_len = ip.size() * 8;
  request.scopeAttribute = {RTA_LENGTH(sizeof request.scope), RTA_OIF};
  // A link-local address means something only together with its interface; 0 leaves the choice to
  // the kernel.
  request.scope = remote.scope();
  request.destinationAttribute = {static_cast<std::uint16_t>(RTA_LENGTH(ip.size())), RTA_DST};
  std::ranges::copy(ip, request.destination.begin());
  return request;
}

/// The interface's index, or 0. The kernel has answered by the time the request is sent.
unsigned askRoute(const SocketAddress& remote) try {
  const FileDescriptor kernel(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
  const RouteRequest request = routeRequest(remote);
  struct {
    nlmsghdr header;
    rtmsg route;
    std::array<char, 1024> attributes;
  } reply{};
  if (send(kernel.get(), &request, request.header.nlmsg_len, 0) < 0) return 0;
  const ssize_t size = recv(kernel.get(), &reply, sizeof reply, MSG_DONTWAIT);
  // Without a route the kernel answers with an error message, which has another type and so gives
  // 0.
  if (size < 0 || reply.header.nlmsg_type != RTM_NEWROUTE) return 0;
  // For one of the machine's own addresses the route may name the device that carries it, yet the
  // traffic stays on loopback.
  if (reply.route.rtm_type == RTN_LOCAL) return kLoopbackIndex;

  auto rest = size - static_cast<ssize_t>(NLMSG_SPACE(sizeof reply.route));
  // RTA_NEXT lowers `rest` by each attribute it passes, which keeps the walk within the bytes
  // received.
  for (auto* item = RTM_RTA(&reply.route); RTA_OK(item, rest); item = RTA_NEXT(item, rest)) {
    if (item->rta_type == RTA_OIF) return *static_cast<const std::uint32_t*>(RTA_DATA(item));
  }
  return 0;
} catch (const std::system_error&) {
  return 0;
}

}  // namespace

Interfaces Interfaces::current() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return {};
  const Owned<ifaddrs, freeifaddrs> list(first);

  // Every interface comes before the addresses, as an entry without an IP address.
  Interfaces all;
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    const int family = entry->ifa_addr ? entry->ifa_addr->sa_family : AF_PACKET;
    // An interface that has vanished since the list was made has index 0. Links gathered under 0
    // are erased at the end, which also lets 0 stand for "no route" in routeTo().
    Link& link = all.links_[if_nametoindex(entry->ifa_name)];
    if (family == AF_PACKET) {
      link = {{entry->ifa_name, typeOf(*entry)}, (entry->ifa_flags & IFF_RUNNING) != 0};
    } else if (family == AF_INET || family == AF_INET6) {
      const SocketAddress address(entry->ifa_addr,
                                  family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
      all.addresses_.push_back(
          {link.interface, (entry->ifa_flags & IFF_UP) != 0, address.ipText()});
    }
  }
  all.links_.erase(0);
  return all;
}

std::optional<NetworkInterface> Interfaces::routeTo(const SocketAddress& remote) const {
  // An address without an IP has no route to ask for.
  const auto link = remote.ip().empty() ? links_.end() : links_.find(askRoute(remote));
  return link == links_.end() ? std::nullopt : std::optional(link->second.interface);
}

NetworkPath Interfaces::path(const SocketAddress& local, const SocketAddress& remote) const {
  NetworkPath path{.localEndpoint = local.endpoint(), .remoteEndpoint = remote.endpoint()};
  if (auto interface = routeTo(remote)) path.interfaces.push_back(std::move(*interface));
  return path;
}

bool Interfaces::isViable(const NetworkPath& path) const {
  // Without a known interface there is nothing to judge by, so the path counts as viable.
  if (path.interfaces.empty()) return true;
  if (!hasCarrier(path.interfaces.front().name)) return false;
  const std::string& host = std::get<HostPort>(*path.localEndpoint).host;
  // The zone is cut off, so "fe80::1%eth0" is looked up as "fe80::1".
  const std::string ip = host.substr(0, host.find('%'));
  // A socket bound to every address has no single one that could disappear.
  const bool isEveryAddress = ip == "::" || ip == "0.0.0.0";
  return isEveryAddress || std::ranges::count(addresses_, ip, &InterfaceAddress::address) > 0;
}

bool Interfaces::hasUsableWiredInterface() const {
  // Going through the addresses rather than the links means that a cable without any address does
  // not count.
  return std::ranges::any_of(addresses_, [this](const InterfaceAddress& entry) {
    return entry.interface.type == InterfaceType::wiredEthernet && hasCarrier(entry.interface.name);
  });
}

bool Interfaces::hasCarrier(const std::string& name) const {
  return std::ranges::any_of(links_, [&](const auto& entry) {
    return entry.second.interface.name == name && entry.second.hasCarrier;
  });
}

}  // namespace tessary
