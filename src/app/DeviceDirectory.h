#pragma once

#include "app/DeviceSession.h"
#include "links/usbmux/UsbmuxDevice.h"

namespace tessary {

class ControllerSettings;

/// One row of the device list: one physical device.
struct DeviceEntry {
  std::string id;
  std::string name;
  std::optional<ConnectionTarget> usbTarget;
  std::optional<ConnectionTarget> wifiTarget;

  const std::optional<ConnectionTarget>& preferredTarget() const {
    return usbTarget ? usbTarget : wifiTarget;
  }
  /// Not translated.
  std::string transportLabel() const;

  bool operator==(const DeviceEntry&) const = default;
};

/// What has been discovered and which sessions there are, and the rules that tell which of them
/// are one physical device. A lookup gives null when it finds nothing. Main thread.
class DeviceDirectory {
 public:
  explicit DeviceDirectory(const ControllerSettings& settings) : settings_(settings) {}

  std::vector<BrowseResult> discovered;
  /// Apple devices, then Android devices.
  std::vector<UsbmuxDevice> usbDevices;
  std::vector<SessionPtr> sessions;

  std::vector<DeviceEntry> deviceEntries() const;
  std::string label(const ConnectionTarget& target) const;
  bool sameDevice(const BrowseResult& result, const UsbmuxDevice& device) const;
  const BrowseResult* wifiService(const DeviceSession& session) const;

  // These two also find a failed session.
  SessionPtr session(const std::string& id) const;
  SessionPtr session(const DeviceEntry& entry) const;

  /// A session that has not failed and serves the device, by either of its paths.
  SessionPtr activeSession(const UsbmuxDevice& coveringUSB) const;
  SessionPtr activeSession(const BrowseResult& coveringWiFi) const;
  SessionPtr activeSession(const ConnectionTarget& covering) const;
  /// Whether this is a Wi-Fi session of a device that also has a working cable session.
  bool duplicatesCableSession(const DeviceSession& session) const;

 private:
  const UsbmuxDevice* usbDevice(const std::optional<std::string>& udid) const;
  SessionPtr liveSession(const ConnectionTarget& target) const;
  DeviceEntry entryFor(const UsbmuxDevice& device) const;

  const ControllerSettings& settings_;
};

}  // namespace tessary
