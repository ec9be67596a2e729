#pragma once

#include <map>

#include "support/usb/AccessoryStream.h"

namespace tessary {

/// A USB bus whose devices the test attaches. Any thread.
class FakeUsbBus final : public UsbBus {
 public:
  /// What a device does when the host talks to it. The functions may throw std::system_error.
  struct Firmware {
    std::function<std::size_t(UsbControlRequest, std::span<std::uint8_t>)> control;
    Job reset;
    Job claim;
    AccessoryStreamPtr pipes;
  };

  /// A device without firmware cannot be opened.
  UsbEntry attach(UsbDevice device, Firmware firmware = {});
  void detach(UsbEntry entry);

  std::vector<UsbDevice> devices() override;
  std::unique_ptr<UsbHandle> open(UsbEntry entry) override;
  std::unique_ptr<Activity> watch(QueuePtr queue, std::function<void(UsbDevice)> onAttached,
                                  std::function<void(UsbEntry)> onDetached) override;

 private:
  class Handle;
  struct Watcher {
    std::function<void(UsbDevice)> onAttached;
    std::function<void(UsbEntry)> onDetached;
  };

  /// Throws once the device has left.
  Firmware firmware(UsbEntry entry);

  std::mutex mutex_;
  UsbEntry lastEntry_ = 0;
  std::map<UsbEntry, std::pair<UsbDevice, Firmware>> attached_;
  std::vector<Watcher> watchers_;
};

}  // namespace tessary
