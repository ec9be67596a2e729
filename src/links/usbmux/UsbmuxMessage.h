#pragma once

#include <stdexcept>

#include "links/usbmux/UsbmuxDevice.h"
#include "platform/PropertyList.h"

namespace tessary {

/// What the multiplexer or a device refused or got wrong. The description is shown to the user.
class UsbmuxFailure : public std::runtime_error {
 public:
  enum class Kind { result, protocolError, noDevice, refused };

  explicit UsbmuxFailure(Kind kind, const std::string& detail = {});

  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

/// The multiplexer's messages, from values to bytes and back. Throws UsbmuxFailure.
namespace UsbmuxMessage {

using Dictionary = PropertyList::Dictionary;

inline constexpr std::size_t kHeaderBytes = 16;

/// Header and body.
Bytes encode(const PropertyListCodec& codec, const Dictionary& message, std::uint32_t tag = 1);
/// How many bytes follow a header of kHeaderBytes.
std::size_t bodyLength(ByteView header);
/// What a reply repeats of its request's header.
std::uint32_t tag(ByteView header);
Dictionary decodeBody(const PropertyListCodec& codec, ByteView body);

/// "PortNumber" holds a port with its bytes swapped. Swapping again gives the port.
constexpr std::uint16_t swapPort(std::uint16_t port) {
  return static_cast<std::uint16_t>(port << 8 | port >> 8);
}

/// None unless the "Properties" of a list entry or an "Attached" message describe a USB device.
std::optional<UsbmuxDevice> device(const Dictionary& entry);
std::vector<UsbmuxDevice> deviceList(const Dictionary& reply);
/// Throws unless the daemon accepted the "Connect".
void checkConnectReply(const Dictionary& reply);

}  // namespace UsbmuxMessage

/// The messages of a device's information service. Throws UsbmuxFailure.
namespace LockdownMessage {

inline constexpr std::size_t kHeaderBytes = 4;

/// Header and body.
Bytes encode(const PropertyListCodec& codec, const PropertyList::Dictionary& message);
/// How many bytes follow a header of kHeaderBytes.
std::size_t bodyLength(ByteView header);
std::string decodeDeviceName(const PropertyListCodec& codec, ByteView body);
UsbmuxFailure notAnswered();

}  // namespace LockdownMessage

}  // namespace tessary
