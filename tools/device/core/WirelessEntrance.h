#pragma once

#include "device/core/Entrance.h"
#include "links/pairing/PairingTransport.h"

namespace tessary {

/// Listens on the network under the service type that senders browse. By itself it admits whoever
/// completes the TLS handshake, as an iPad does with its pre-shared key.
class WirelessEntrance : public Entrance {
 public:
  explicit WirelessEntrance(NetworkParameters tls) : tls_(std::move(tls)) {}

  ListenerPtr makeListener(Network& network) override {
    return network.makeListener(HostPort{}, tls_);
  }
  std::optional<AdvertisedService> advertisement(AdvertisedService service) const override {
    service.type = PairingTransport::serviceType;
    return service;
  }
  Task<std::optional<Admission>> admit(OwnedConnection& /*connection*/) override {
    co_return Admission{};
  }

 private:
  NetworkParameters tls_;
};

}  // namespace tessary
