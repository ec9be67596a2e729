#pragma once

#include <mutex>
#include <set>

#include "platform/Usb.h"

namespace tessary {

class LibusbContext;

/// The machine's USB devices over libusb. Listing and watching need no access to a device. Where
/// libusb cannot start, the bus is empty.
class LibusbBus final : public UsbBus {
 public:
  LibusbBus();

  std::vector<UsbDevice> devices() override;
  std::unique_ptr<UsbHandle> open(UsbEntry entry) override;
  std::unique_ptr<Activity> watch(QueuePtr queue, std::function<void(UsbDevice)> onAttached,
                                  std::function<void(UsbEntry)> onDetached) override;

 private:
  void noteNoAccess(const UsbDevice& device);

  std::shared_ptr<LibusbContext> context_;
  std::error_code startError_;
  std::mutex mutex_;
  std::set<UsbEntry> deniedEntries_;
};

}  // namespace tessary
