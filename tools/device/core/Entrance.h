#pragma once

#include "base/wire/JsonFwd.h"
#include "links/OwnedConnection.h"
#include "platform/Network.h"

namespace tessary {

/// One way into a simulated device: where it listens, and what a connection goes through before the
/// receiver gets it. Receiver queue.
class Entrance : public Interface {
 public:
  /// What the receiver's hello becomes on a connection: one message or more.
  using HelloAmendment = std::function<std::vector<Json>(const Json& hello)>;

  struct Admission {
    /// Whom the receiver takes for its peer, when not the connection's own.
    std::optional<Endpoint> peer;
    HelloAmendment amendHello;
  };

  /// Throws std::system_error.
  virtual ListenerPtr makeListener(Network& network) = 0;
  /// What to advertise in place of the receiver's own service.
  virtual std::optional<AdvertisedService> advertisement(AdvertisedService service) const = 0;
  /// Talks to a ready connection. None when it is not for the receiver.
  virtual Task<std::optional<Admission>> admit(OwnedConnection& connection) = 0;
};

using Entrances = std::vector<std::unique_ptr<Entrance>>;

}  // namespace tessary
