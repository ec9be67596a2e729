/*
 * Carries out the accessory handshake as blocking control requests: ask for the protocol version,
 * send six strings that name the app, then tell the device to start. Each function opens the
 * device afresh from its bus entry and keeps no state between calls. Errors are sorted here into
 * refusals, silence and those that may be ignored, and callers base their retries on that.
 */
#include "links/accessory/AccessoryProtocol.h"

#include <algorithm>

#include "base/BuildInfo.h"
#include "base/log/Log.h"

namespace tessary {

namespace {

// In the order of AccessoryFailure::Kind, whose value is the index: noApp is 3 and picks the
// fourth text.
constexpr std::array kDescriptions{
    "Android device not attached",
    "device does not support USB accessory mode",
    "device did not switch to accessory mode",
    "Brightweave did not open on the device",
    "accessory exposes no bulk endpoints",
};

// Vendor requests to the device itself; the top bit sets the direction, here towards the host.
constexpr std::uint8_t kVendorIn = 0xC0;
constexpr std::uint8_t kVendorOut = 0x40;
constexpr auto kRequestTimeout = 1s;

/// Manufacturer, model, description, version, install page and serial number.
std::array<std::string_view, 6> identity() {
  return {"Brightweave", "Brightweave Receiver", "Second display over USB",
          "1",           BuildInfo::downloadURL, "1"};
}

}  // namespace

AccessoryFailure::AccessoryFailure(Kind kind)
    : std::runtime_error(kDescriptions.at(static_cast<std::size_t>(kind))), kind_(kind) {}

namespace AccessoryProtocol {

bool isAccessory(const UsbDevice& device) {
  return device.vendorID == googleVendorID &&
         std::ranges::count(accessoryProductIDs, device.productID) > 0;
}

std::optional<UsbDevice> findDevice(UsbBus& bus, const std::string& serial) {
  for (UsbDevice& device : bus.devices()) {
    // A device without a serial number equals no string and is passed over.
    if (device.serial == serial) return std::move(device);
  }
  return std::nullopt;
}

ProtocolAnswer askProtocol(UsbBus& bus, UsbEntry entry) {
  using enum ProtocolAnswer::Kind;
  try {
    std::array<std::uint8_t, 2> reply{};
    const auto count = bus.open(entry)->control({kVendorIn, getProtocol}, reply, kRequestTimeout);
    // Low byte first: 02 00 is version 2. A short reply counts as 0, and so as a refusal.
    const int number = count == reply.size() ? reply[0] | reply[1] << 8 : 0;
    return {number == 0 ? refused : version, number};
  } catch (const std::system_error& error) {
    // A broken pipe is taken as the device turning the request down. Other errors, a timeout among
    // them, leave the question open.
    return {error.code() == std::errc::broken_pipe ? refused : silent};
  }
}

void requestAccessoryMode(UsbBus& bus, UsbEntry entry) {
  // Silence is reported as notSupported too; a caller that expects a late answer has to try again.
  if (askProtocol(bus, entry).kind != ProtocolAnswer::Kind::version) {
    throw AccessoryFailure(AccessoryFailure::Kind::notSupported);
  }
  const auto device = bus.open(entry);
  std::uint16_t index = 0;
  for (const std::string_view text : identity()) {
    Bytes terminated = toBytes(text);
    terminated.push_back(0);
    // The index, 0 to 5, tells the device which string this is, so the order in identity()
    // matters.
    device->control({kVendorOut, sendString, 0, index++}, terminated, kRequestTimeout);
  }
  try {
    device->control({kVendorOut, start}, {}, kRequestTimeout);
  } catch (const std::system_error&) {
    // Some phones leave the bus before they acknowledge it.
  }
  Log::info("AOA: accessory mode requested");
}

void reset(UsbBus& bus, UsbEntry entry) {
  try {
    bus.open(entry)->reset();
  } catch (const std::system_error&) {
    // A device that re-enumerates during its reset reports that it is gone.
  }
}

}  // namespace AccessoryProtocol

}  // namespace tessary
