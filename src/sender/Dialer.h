#pragma once

#include "sender/CableDialer.h"
#include "sender/Link.h"

namespace tessary {

class Network;
class Pairing;

/// Why a dial gave no link, or why a link broke.
struct DialFailure {
  enum class Kind {
    other,
    /// The device is there, but nothing listens on it.
    refused,
    /// The Android device never opened its app.
    noApp,
  };

  Kind kind = Kind::other;
  std::optional<std::string> status;
  /// Whether a sleeping receiver would explain it.
  bool maySleep = false;
};

/// Makes one dial at a time along the session's route and hands the connection to the link.
/// Belongs to the session queue.
class Dialer {
 public:
  struct Events {
    std::function<void(Link::Peer)> onReady;
    /// Worth dialling again.
    std::function<void(const DialFailure&)> onFailed;
    /// A dead end that only the user can help.
    std::function<void(std::string)> onStatus;
  };

  Dialer(Scope scope, std::string endpointName, const Route& route, Network& network,
         CableDialer& cables, Pairing& pairing, Link& link, Events events);

  void connect();
  /// Nothing more is heard of the dial that is under way.
  void abandon();

 private:
  Task<> connectTCP(Endpoint endpoint);
  void networkStateChanged(Connection::State state, std::error_code error, Link::Peer peer);
  Task<> connectWired(std::uint64_t generation);
  void adoptCable(const CableLink& cable);

  Scope scope_;
  const std::string endpointName_;
  const Route& route_;
  Network& network_;
  CableDialer& cables_;
  Pairing& pairing_;
  Link& link_;
  Events events_;

  std::uint64_t dialGeneration_ = 0;
  TaskHandle dialTask_;
  Timer timeOut_;
};

/// Logs a network connection's `waiting` or `failed`.
void logConnectionTrouble(Connection::State state, std::error_code error);

}  // namespace tessary
