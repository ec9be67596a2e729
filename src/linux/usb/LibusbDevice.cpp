/*
 * Describes a USB device from libusb's descriptors and the kernel's sysfs files. describe() brings
 * it together: numbers come from the descriptors, texts from sysfs, where sysfsName() gives the
 * folder. Missing texts or an unset configuration leave gaps in the result and do not fail.
 */
#include "linux/usb/LibusbDevice.h"

#include <fmt/format.h>

#include <array>
#include <fstream>

namespace tessary {

namespace {

constexpr std::size_t kMaxPortDepth = 7;
// The low 11 bits hold the packet size; the bits above have another use in the descriptor.
constexpr std::uint16_t kPacketSizeMask = 0x7FF;

std::optional<std::string> readAttribute(const std::string& node, const char* attribute) {
  std::ifstream file(fmt::format("/sys/bus/usb/devices/{}/{}", node, attribute));
  std::string text;
  // getline() drops the line end. A missing or empty file gives none.
  return std::getline(file, text) ? std::optional(text) : std::nullopt;
}

std::vector<UsbPipe> bulkPipes(const libusb_interface_descriptor& setting) {
  std::vector<UsbPipe> pipes;
  if (!setting.endpoint) return pipes;
  for (const auto& endpoint : std::span(setting.endpoint, setting.bNumEndpoints)) {
    if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
    // The address keeps its direction bit, so 0x81 is an input and 0x01 an output.
    pipes.push_back({endpoint.bEndpointAddress,
                     static_cast<std::size_t>(endpoint.wMaxPacketSize & kPacketSizeMask)});
  }
  return pipes;
}

}  // namespace

UsbEntry LibusbDevice::entry() const {
  // The kernel goes round all of a bus's addresses before it uses one again.
  return UsbEntry{libusb_get_bus_number(get())} << 8 | libusb_get_device_address(get());
}

UsbDevice LibusbDevice::describe() const {
  libusb_device_descriptor descriptor{};
  libusb_get_device_descriptor(get(), &descriptor);
  const std::string node = sysfsName();
  return {.entry = entry(),
          .vendorID = descriptor.idVendor,
          .productID = descriptor.idProduct,
          .deviceClass = descriptor.bDeviceClass,
          .serial = readAttribute(node, "serial"),
          .productName = readAttribute(node, "product"),
          .interfaces = interfaces()};
}

std::string LibusbDevice::sysfsName() const {
  std::array<std::uint8_t, kMaxPortDepth> ports{};
  const int depth = libusb_get_port_numbers(get(), ports.data(), ports.size());
  const int bus = libusb_get_bus_number(get());
  // A root hub hangs on no port and is named after its bus, as in usb1. A device on port 4 of a
  // hub on port 2 of bus 1 is 1-2.4.
  if (depth <= 0) return fmt::format("usb{}", bus);
  return fmt::format("{}-{}", bus, fmt::join(std::span(ports).first(depth), "."));
}

std::vector<UsbInterface> LibusbDevice::interfaces() const {
  libusb_config_descriptor* active = nullptr;
  // An unconfigured device has no active descriptor and so no interfaces. LibusbWatch takes the
  // empty list as a sign to look again.
  if (libusb_get_active_config_descriptor(get(), &active) != LIBUSB_SUCCESS) return {};
  // Frees the descriptor on return, so the result must hold copies and no pointers into it.
  const Owned<libusb_config_descriptor, libusb_free_config_descriptor> configuration(active);

  std::vector<UsbInterface> found;
  for (const auto& interface : std::span(active->interface, active->bNumInterfaces)) {
    if (interface.num_altsetting < 1) continue;
    // The first alternate setting stands for the interface; pipes that only others offer are not
    // listed.
    const libusb_interface_descriptor& setting = interface.altsetting[0];
    // Interface 0 of configuration 1 on device 1-2.4 is 1-2.4:1.0.
    const std::string node =
        fmt::format("{}:{}.{}", sysfsName(), active->bConfigurationValue, setting.bInterfaceNumber);
    found.push_back({.number = setting.bInterfaceNumber,
                     .interfaceClass = setting.bInterfaceClass,
                     .subclass = setting.bInterfaceSubClass,
                     .protocol = setting.bInterfaceProtocol,
                     .name = readAttribute(node, "interface"),
                     .bulkPipes = bulkPipes(setting)});
  }
  return found;
}

}  // namespace tessary
