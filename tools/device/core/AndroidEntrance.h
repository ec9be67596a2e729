#pragma once

#include "device/core/DeviceIdentity.h"
#include "device/core/PairingPrompt.h"
#include "device/core/WirelessEntrance.h"

namespace tessary {

/// Presents a certificate and challenges every sender. One that the user has accepted before is
/// known by its credential; about any other the user is asked.
class AndroidEntrance final : public WirelessEntrance {
 public:
  /// Throws when the keychain cannot keep the certificate.
  AndroidEntrance(DeviceIdentity& identity, PairingPrompt& prompt, const Clock& clock);

  std::optional<AdvertisedService> advertisement(AdvertisedService service) const override;
  Task<std::optional<Admission>> admit(OwnedConnection& connection) override;

 private:
  struct Computer {
    std::string name;
    Bytes credential;
  };

  static Task<Computer> readPairRequest(OwnedConnection& connection, const std::string& nonce);
  bool isTrusted(const Computer& computer) const;
  Task<bool> askUser(OwnedConnection& connection, const std::string& computerName);

  DeviceIdentity& identity_;
  PairingPrompt& prompt_;
};

}  // namespace tessary
