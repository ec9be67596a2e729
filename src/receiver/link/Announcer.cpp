#include "receiver/link/Announcer.h"

#include <fmt/format.h>

#include "base/log/Log.h"
#include "base/wire/Json.h"
#include "links/DirectCable.h"
#include "receiver/link/Peer.h"

namespace tessary {

namespace {

constexpr std::size_t kMaxAddresses = 12;
/// Peer-to-peer, tunnel and cellular interfaces, none of which is a cable.
constexpr std::string_view kSkippedInterfaces[] = {"awdl", "llw", "utun", "pdp_ip", "anpi"};

bool isReachable(const InterfaceAddress& entry) {
  const auto isSkipped = [&](auto prefix) { return entry.interface.name.starts_with(prefix); };
  return entry.isUp && entry.interface.type != InterfaceType::loopback &&
         std::ranges::none_of(kSkippedInterfaces, isSkipped);
}

}  // namespace

Announcer::Announcer(ReceiverDescription description, std::string installID, Network& network,
                     const SessionLink& link, const CursorListener& cursor)
    : description_(std::move(description)),
      installID_(std::move(installID)),
      network_(network),
      link_(link),
      cursor_(cursor) {}

AdvertisedService Announcer::advertisedService() const {
  return {description_.serviceName,
          "_mossgrove._tcp",
          {{"id", installID_}, {"pv", std::to_string(WireProtocol::version)}}};
}

bool Announcer::offersPower(const Connection& connection) const {
  return !description_.powerActions.empty() && DirectCable::carries(network_, connection);
}

void Announcer::greetSession() {
  if (!link_.connection()) return;
  cursorPortAnnounced_ = cursor_.port();
  sendHello(*link_.connection(), cursorPortAnnounced_);
}

void Announcer::refreshCursorPort() {
  if (link_.isReady() && cursor_.port() != cursorPortAnnounced_) greetSession();
}

void Announcer::refreshAddresses() {
  if (!link_.isReady() || reachableAddresses() == lastAdvertisedAddrs_) return;
  Log::info("reachable addresses changed — re-sending hello");
  greetSession();
}

void Announcer::sendHello(Connection& connection, std::optional<std::uint16_t> cursorPort) {
  Json hello = description_.hello(installID_);
  std::string logLine = "hello sent";
  if (cursorPort) {
    hello["cursorPort"] = *cursorPort;
    logLine += fmt::format(" (cursorPort {})", *cursorPort);
  }
  if (offersPower(connection)) {
    std::vector<std::string_view> actions;
    std::ranges::transform(description_.powerActions, std::back_inserter(actions),
                           rawValue<PowerAction>);
    hello["power"] = actions;
    logLine += fmt::format(" power {}", fmt::join(actions, ","));
  }
  lastAdvertisedAddrs_ = reachableAddresses();
  if (!lastAdvertisedAddrs_.empty()) hello["addrs"] = lastAdvertisedAddrs_;
  sendControl(connection, hello);
  Log::info(logLine);
}

std::vector<std::string> Announcer::reachableAddresses() const {
  std::vector<std::string> addresses;
  if (!description_.announcesAddresses()) return addresses;
  for (const InterfaceAddress& entry : network_.interfaceAddresses()) {
    if (!isReachable(entry) || std::ranges::count(addresses, entry.address) > 0) continue;
    addresses.push_back(entry.address);
    if (addresses.size() == kMaxAddresses) break;
  }
  return addresses;
}

}  // namespace tessary
