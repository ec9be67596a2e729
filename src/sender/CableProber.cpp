/*
 * Searches for a cable path in rounds while the session runs over Wi-Fi. linkBecameReady() starts
 * a timer and a watch on the wired path, and both lead to probeForCablePath(), which dials a list
 * of the receiver's addresses with Wi-Fi and cellular prohibited. The first probe to become ready
 * on an acceptable path ends the search and is handed to onAnswered_; the others are cancelled. A
 * probe counts only while it is listed in upgradeProbes_, so late state changes are ignored.
 */
#include "sender/CableProber.h"

#include <fmt/format.h>

#include <array>

#include "base/log/Log.h"
#include "base/text/Encoding.h"
#include "links/DirectCable.h"
#include "platform/UserDefaults.h"
#include "sender/Link.h"
#include "sender/SenderTransport.h"

namespace tessary {

namespace {

constexpr std::uint16_t kProbePort = 9012;
constexpr auto kFirstRoundDelay = 2s;
constexpr auto kRoundPeriod = 10s;
constexpr auto kRoundTimeOut = 3s;
constexpr std::size_t kMaxCandidates = 16;
constexpr std::array kPrefixesOfVirtualInterfaces{"awdl", "llw", "utun", "gif", "stf", "anpi"};

// Decides whether this interface's name can serve as the zone of a link-local address. Names are
// compared by prefix, so "awdl0" and "utun3" are refused even with an fe80 address.
bool canScopeLinkLocalAddress(const InterfaceAddress& entry) {
  const auto names = [&](const char* prefix) { return entry.interface.name.starts_with(prefix); };
  const bool isIPv6 = entry.address.find(':') != std::string::npos;
  return entry.isUp && entry.interface.type != InterfaceType::loopback && isIPv6 &&
         DirectCable::onlyLinkLocal({entry.address}) &&
         std::ranges::none_of(kPrefixesOfVirtualInterfaces, names);
}

}  // namespace

CableProber::CableProber(Scope scope, const Route& route, Network& network, UserDefaults& defaults,
                         const Link& link, std::function<void(ConnectionPtr)> onAnswered)
    : scope_(std::move(scope)),
      route_(route),
      network_(network),
      defaults_(defaults),
      link_(link),
      onAnswered_(std::move(onAnswered)) {}

void CableProber::linkBecameReady() {
  // Without a current path the flag keeps the value of the previous connection.
  if (const auto path = link_.connection()->currentPath()) {
    currentPathUsesWiFi_ = path->uses(InterfaceType::wifi);
  }
  if (wantsCable()) {
    startUpgradeProbing();
  } else {
    stopUpgradeProbing();
  }
}

void CableProber::stopUpgradeProbing() {
  upgradeTimer_.cancel();
  wiredPathMonitor_.reset();
  cancelProbes();
}

void CableProber::setPeerAddresses(std::vector<std::string> addresses) {
  const auto previous = std::exchange(peerAddrs_, std::move(addresses));
  // The first list needs no extra round, because the running timer picks it up. While probing is
  // stopped, the new list is only stored.
  if (previous == peerAddrs_ || previous.empty() || !upgradeTimer_.isActive()) return;
  Log::info("receiver addrs changed ({}) — probing cable paths now", peerAddrs_.size());
  probeForCablePath(true);
}

std::vector<std::string> CableProber::candidateInterfaceNames(Network& network) {
  std::vector<std::string> names;
  for (const InterfaceAddress& entry : network.interfaceAddresses()) {
    // An interface with several link-local addresses is listed once, otherwise the same host would
    // be dialed twice.
    if (canScopeLinkLocalAddress(entry) && std::ranges::count(names, entry.interface.name) == 0) {
      names.push_back(entry.interface.name);
    }
  }
  return names;
}

bool CableProber::wantsCable() const {
  return currentPathUsesWiFi_ || defaults_.flag("forceUpgradeProbe");
}

void CableProber::startUpgradeProbing() {
  // Makes the first round after a restart log its candidates even if they are unchanged.
  lastLoggedCandidates_.clear();
  upgradeTimer_ =
      scope_.every(kFirstRoundDelay, kRoundPeriod, [this] { probeForCablePath(false); });
  // Probes only when the wired path goes from missing to present: updates false, true give one
  // round, while a first update of true gives none. The flag sits behind a pointer because the
  // lambda is not mutable.
  const auto onUpdate = [this, wasMissing = std::make_shared<bool>(false)](bool satisfied) {
    if (!std::exchange(*wasMissing, !satisfied) || !satisfied) return;
    Log::info("local wired path appeared — probing cable paths now");
    probeForCablePath(true);
  };
  wiredPathMonitor_ = network_.watchWiredPath(scope_.queue(), scope_.guard(onUpdate));
}

void CableProber::probeForCablePath(bool force) {
  // A forced round replaces probes that are still running, while a timer round leaves them alone.
  if (route_.wirelessPairingID || !route_.is<TcpTransport>() || !link_.isReady() || !wantsCable() ||
      peerAddrs_.empty() || (!force && !upgradeProbes_.empty())) {
    return;
  }
  cancelProbes();
  for (const std::string& host : chooseCandidates()) dialProbe(host);
  // Ends a round well before the next tick: probes dialed at 2 s are cancelled at 5 s, and the
  // next round is due at 12 s.
  roundTimeOut_ = scope_.after(kRoundTimeOut, [this] { cancelProbes(); });
}

// Lists the directly usable addresses first, so the limit cuts scoped ones before them. With 2
// direct addresses, 3 link-local ones and 5 interfaces there are 2 + 15 = 17 entries, and the last
// scoped one is dropped.
std::vector<std::string> CableProber::chooseCandidates() {
  const auto scopes = candidateInterfaceNames(network_);
  std::vector<std::string> candidates;
  std::vector<std::string> scoped;
  for (const std::string& address : peerAddrs_) {
    // A link-local address is ambiguous without its interface, so it is tried once per scope, as
    // in "fe80::1%en5". With no scopes it yields no candidate.
    if (!lowercased(address).starts_with("fe80:")) {
      candidates.push_back(address);
      continue;
    }
    for (const std::string& scope : scopes) scoped.push_back(fmt::format("{}%{}", address, scope));
  }
  const std::size_t direct = candidates.size();
  candidates.insert(candidates.end(), scoped.begin(), scoped.end());
  candidates.resize(std::min(candidates.size(), kMaxCandidates));

  if (!candidates.empty() && candidates != lastLoggedCandidates_) {
    lastLoggedCandidates_ = candidates;
    Log::info("probing {} candidate cable paths (direct {}, fe80 scopes {}) — repeats every 10s",
              candidates.size(), direct, fmt::join(scopes, ","));
  }
  return candidates;
}

void CableProber::dialProbe(const std::string& host) {
  const ConnectionPtr probe = upgradeProbes_.emplace_back(network_.makeConnection(
      HostPort{host, kProbePort},
      {.noDelay = true,
       .prohibitedInterfaceTypes = {InterfaceType::wifi, InterfaceType::cellular}}));
  // The handler holds the probe weakly, since the probe owns the handler and a strong pointer
  // would keep both alive.
  probe->setStateHandler(
      scope_.guard([this, weak = std::weak_ptr(probe)](Connection::State state, std::error_code) {
        probeStateChanged(weak.lock(), state);
      }));
  probe->start(scope_.queue());
}

void CableProber::probeStateChanged(const ConnectionPtr& probe, Connection::State state) {
  using State = Connection::State;
  if (state == State::setup || state == State::preparing) return;
  // Taking the probe off the list first keeps stopUpgradeProbing() below from cancelling the one
  // that answered. A probe from an ended round is no longer listed and stops here.
  if (std::erase(upgradeProbes_, probe) == 0) return;

  const auto path = probe->currentPath();
  if (state != State::ready || !path || path->uses(InterfaceType::wifi)) return probe->cancel();
  Log::info("cable path answered ({}) — migrating the session off WiFi", interfaceNames(*path));
  stopUpgradeProbing();
  onAnswered_(probe);
}

void CableProber::cancelProbes() {
  // The list is emptied before the first cancel, so a state change caused by cancelling finds no
  // entry.
  for (const ConnectionPtr& probe : std::exchange(upgradeProbes_, {})) probe->cancel();
}

std::string interfaceNames(const NetworkPath& path) {
  std::string names;
  for (const NetworkInterface& interface : path.interfaces) {
    names += (names.empty() ? "" : ",") + interface.name;
  }
  return names;
}

}  // namespace tessary
