#pragma once

#include <array>
#include <stdexcept>

#include "platform/Usb.h"

namespace tessary {

/// Why an Android device could not be dialled. The description is shown to the user.
class AccessoryFailure : public std::runtime_error {
 public:
  enum class Kind { noDevice, notSupported, notAccessory, noApp, noInterface };

  explicit AccessoryFailure(Kind kind);

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

/// The control requests of the Android Open Accessory protocol. Whatever takes a bus blocks.
namespace AccessoryProtocol {

inline constexpr int googleVendorID = 0x18D1;
inline constexpr int appleVendorID = 0x05AC;
/// Without and with the debug bridge.
inline constexpr std::array accessoryProductIDs{0x2D00, 0x2D01};

inline constexpr std::uint8_t getProtocol = 51;
inline constexpr std::uint8_t sendString = 52;
inline constexpr std::uint8_t start = 53;

struct ProtocolAnswer {
  enum class Kind { version, refused, silent };

  Kind kind = Kind::silent;
  int version = 0;

  bool operator==(const ProtocolAnswer&) const = default;
};

bool isAccessory(const UsbDevice& device);
std::optional<UsbDevice> findDevice(UsbBus& bus, const std::string& serial);
ProtocolAnswer askProtocol(UsbBus& bus, UsbEntry entry);
/// After this the device leaves the bus and returns as an accessory. Throws AccessoryFailure or
/// std::system_error.
void requestAccessoryMode(UsbBus& bus, UsbEntry entry);
/// Takes a device out of accessory mode. Failures are ignored.
void reset(UsbBus& bus, UsbEntry entry);

}  // namespace AccessoryProtocol

}  // namespace tessary
