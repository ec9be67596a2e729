#pragma once

#include <map>
#include <set>

#include "links/accessory/AccessoryProtocol.h"
#include "links/accessory/AndroidUSBFunction.h"
#include "links/usbmux/UsbmuxDevice.h"
#include "platform/Scope.h"

namespace tessary {

/// Keeps the list of Android devices on a cable that can be driven as accessories current while
/// it lives. A device stays listed while it re-enumerates into or out of accessory mode.
/// Main queue.
class AccessoryDeviceWatcher {
 public:
  AccessoryDeviceWatcher(Scheduler& scheduler, UsbBus& bus, DeviceListHandler onChange);
  ~AccessoryDeviceWatcher();

 private:
  void deviceAttached(const UsbDevice& device);
  void deviceDetached(UsbEntry entry);
  void probe(const UsbDevice& device, AndroidUSBFunction function);
  void probeAnswered(const UsbDevice& device, AccessoryProtocol::ProtocolAnswer answer);
  void attach(const UsbDevice& device);
  void remove(const std::string& serial);
  void publish() const;

  Scheduler& scheduler_;
  UsbBus& bus_;
  LocalScope scope_;
  DeviceListHandler onChange_;
  std::map<std::string, UsbmuxDevice> devices_;
  std::map<UsbEntry, std::string> serialByEntry_;
  std::map<std::string, Timer> pendingDetach_;
  /// Serial numbers that need not be asked again.
  std::set<std::string> capable_;
  std::map<UsbEntry, TaskHandle> asked_;
  std::unique_ptr<Activity> watch_;
};

}  // namespace tessary
