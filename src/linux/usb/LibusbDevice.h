#pragma once

#include <libusb.h>

#include "platform/Owned.h"
#include "platform/Usb.h"

namespace tessary {

/// One reference to a device that libusb knows.
class LibusbDevice {
 public:
  explicit LibusbDevice(libusb_device* device) : device_(libusb_ref_device(device)) {}

  libusb_device* get() const { return device_.get(); }
  UsbEntry entry() const;
  /// Takes its texts from the kernel's copies, which needs no access and does not wake the device.
  UsbDevice describe() const;

 private:
  std::string sysfsName() const;
  std::vector<UsbInterface> interfaces() const;

  Owned<libusb_device, libusb_unref_device> device_;
};

}  // namespace tessary
