#pragma once

#include "device/core/DeviceIdentity.h"
#include "device/core/Entrance.h"
#include "platform/PropertyList.h"

namespace tessary {

/// Answers on a socket as the USB multiplexer daemon would with one iPad attached.
class MultiplexerEntrance final : public Entrance {
 public:
  /// `pairingKey` is handed to every sender that comes this way.
  MultiplexerEntrance(std::string socketPath, const PropertyListCodec& codec,
                      const DeviceIdentity& identity, std::optional<Bytes> pairingKey);

  ListenerPtr makeListener(Network& network) override;
  std::optional<AdvertisedService> advertisement(AdvertisedService) const override { return {}; }
  Task<std::optional<Admission>> admit(OwnedConnection& connection) override;

 private:
  using Dictionary = PropertyList::Dictionary;

  Dictionary attachment() const;
  Task<std::optional<Admission>> connect(OwnedConnection& connection, const Dictionary& request,
                                         std::uint32_t tag);
  Task<> answerNameRequest(OwnedConnection& tunnel);
  Admission tunnelAdmission() const;

  std::string socketPath_;
  const PropertyListCodec& codec_;
  const DeviceIdentity& identity_;
  std::optional<Bytes> pairingKey_;
};

}  // namespace tessary
