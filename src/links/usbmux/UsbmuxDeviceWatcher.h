#pragma once

#include "links/usbmux/Usbmux.h"

namespace tessary {

/// Keeps the list of iPhones and iPads on a cable current while it lives, and outlasts a daemon
/// that is missing or restarts. Main queue.
class UsbmuxDeviceWatcher {
 public:
  UsbmuxDeviceWatcher(Scheduler& scheduler, Usbmux usbmux, DeviceListHandler onChange);
  UsbmuxDeviceWatcher(const UsbmuxDeviceWatcher&) = delete;
  UsbmuxDeviceWatcher& operator=(const UsbmuxDeviceWatcher&) = delete;
  ~UsbmuxDeviceWatcher();

 private:
  class Watch;

  /// Shared with its tasks, which end a little later than the watcher.
  std::shared_ptr<Watch> watch_;
};

}  // namespace tessary
