/*
 * Offers libusb's devices for listing, opening and watching, all through one shared context made
 * in the constructor. If that fails, the bus still exists: devices() gives an empty list, while
 * open() and watch() throw the error kept from the start.
 */
#include "linux/usb/LibusbBus.h"

#include "base/log/Log.h"
#include "linux/usb/LibusbHandle.h"
#include "linux/usb/LibusbWatch.h"

namespace tessary {

LibusbBus::LibusbBus() {
  try {
    // Shared with the handles and watches made here, so libusb runs on for them even when the bus
    // has gone.
    context_ = std::make_shared<LibusbContext>();
  } catch (const std::system_error& error) {
    startError_ = error.code();
    Log::info("USB is unavailable, so Android devices on a cable are too: {}", error.what());
  }
}

std::vector<UsbDevice> LibusbBus::devices() {
  if (!context_) return {};
  std::vector<UsbDevice> found;
  for (const LibusbDevice& device : context_->devices()) found.push_back(device.describe());
  return found;
}

std::unique_ptr<UsbHandle> LibusbBus::open(UsbEntry entry) {
  if (!context_) throw std::system_error(startError_);
  // The list is fetched anew, so a device unplugged since the caller saw its entry ends in
  // no_such_device below.
  for (const LibusbDevice& device : context_->devices()) {
    if (device.entry() != entry) continue;
    try {
      return std::make_unique<LibusbHandle>(context_, device);
    } catch (const std::system_error& error) {
      // The note is for the log only; the caller still gets the error.
      if (error.code() == std::errc::permission_denied) noteNoAccess(device.describe());
      throw;
    }
  }
  throw std::system_error(make_error_code(std::errc::no_such_device));
}

std::unique_ptr<Activity> LibusbBus::watch(QueuePtr queue,
                                           std::function<void(UsbDevice)> onAttached,
                                           std::function<void(UsbEntry)> onDetached) {
  if (!context_) throw std::system_error(startError_);
  return std::make_unique<LibusbWatch>(context_, std::move(queue), std::move(onAttached),
                                       std::move(onDetached));
}

void LibusbBus::noteNoAccess(const UsbDevice& device) {
  const std::scoped_lock lock(mutex_);
  // Logs once per entry, however often opening is tried. A device plugged in again has a new
  // address, thus a new entry, and is logged again.
  if (!deniedEntries_.insert(device.entry).second) return;
  Log::info("no access to the USB device {:04x}:{:04x}: a udev rule must grant it", device.vendorID,
            device.productID);
}

}  // namespace tessary
