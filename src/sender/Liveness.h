#pragma once

#include "sender/Dialer.h"

namespace tessary {

/// Decides what the loss of a link means: a redial, for a while, or the end of the session.
/// Belongs to the session queue.
class Liveness {
 public:
  struct Events {
    std::function<void(std::string)> onStatus;
    Job onDisconnected;
    Job onPeerClosed;
  };

  Liveness(Scope scope, std::string endpointName, bool awaitingWake, const Route& route, Link& link,
           Dialer& dialer, Events events);

  void linkBecameReady();
  /// A direct link is a cable of its own to another Mac. Unplugging that means "disconnect".
  void refreshDirectLinkClassification(const std::optional<PhoneInfo>& lastHello);
  bool isDirectLink() const { return currentPathDirectLink_; }

  void dialFailed(const DialFailure& failure);
  void linkDied(const std::string& reason);
  void peerServiceWithdrawn();
  /// Drops the link and dials the route, which has changed, at once.
  void routeChanged();
  /// The watchdog's look at a silent receiver and at a long outage.
  void check();
  /// Ends the session, once.
  void reportGone(const std::string& reason) { reportEnd(reason, events_.onDisconnected); }

  /// `awake`, unless the session is waiting for its receiver to wake.
  std::string waitingStatus(std::string awake) const;

 private:
  void scheduleReconnect();
  void tearDown();
  void dialRefused();
  std::chrono::seconds goneLimit() const;
  bool endIfGoneTooLong();
  void reportEnd(const std::string& reason, const Job& tellOwner);

  Scope scope_;
  const std::string endpointName_;
  const Route& route_;
  Link& link_;
  Dialer& dialer_;
  Events events_;

  bool awaitingWake_;
  bool everConnected_ = false;
  bool currentPathDirectLink_ = false;
  bool goneReported_ = false;
  int consecutiveRefusals_ = 0;
  std::optional<Instant> disconnectedSince_;
  Timer redial_;
};

}  // namespace tessary
