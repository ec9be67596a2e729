#pragma once

#include "platform/Network.h"
#include "platform/Scope.h"

namespace tessary {

class Link;
class UserDefaults;
struct Route;

/// Looks for a wired way to a receiver that is reached over Wi-Fi. Probes have no TLS, so a paired
/// session never dials one. Belongs to the session queue.
class CableProber {
 public:
  /// `onAnswered` is given a ready connection over a wired path, after probing has stopped.
  CableProber(Scope scope, const Route& route, Network& network, UserDefaults& defaults,
              const Link& link, std::function<void(ConnectionPtr)> onAnswered);

  /// Starts or stops probing, as the new connection's path calls for.
  void linkBecameReady();
  void stopUpgradeProbing();
  void setPeerAddresses(std::vector<std::string> addresses);

  /// The interfaces that can carry a link-local IPv6 path.
  static std::vector<std::string> candidateInterfaceNames(Network& network);

 private:
  bool wantsCable() const;
  void startUpgradeProbing();
  void probeForCablePath(bool force);
  std::vector<std::string> chooseCandidates();
  void dialProbe(const std::string& host);
  void probeStateChanged(const ConnectionPtr& probe, Connection::State state);
  void cancelProbes();

  Scope scope_;
  const Route& route_;
  Network& network_;
  UserDefaults& defaults_;
  const Link& link_;
  std::function<void(ConnectionPtr)> onAnswered_;

  bool currentPathUsesWiFi_ = false;
  std::vector<std::string> peerAddrs_;
  std::vector<std::string> lastLoggedCandidates_;
  std::vector<ConnectionPtr> upgradeProbes_;
  Timer upgradeTimer_;
  Timer roundTimeOut_;
  std::unique_ptr<Activity> wiredPathMonitor_;
};

/// "eth0,eth1", for the log.
std::string interfaceNames(const NetworkPath& path);

}  // namespace tessary
