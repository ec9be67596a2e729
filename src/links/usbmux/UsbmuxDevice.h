#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessary {

/// A phone or tablet on a USB cable.
struct UsbmuxDevice {
  /// The multiplexer's number for the attachment; -1 for an Android device.
  std::int64_t deviceID = 0;
  std::string udid;
  std::optional<std::string> name{};

  const std::string& id() const { return udid; }
  std::string label() const { return name.value_or("iPhone / iPad") + " (USB)"; }

  bool operator==(const UsbmuxDevice&) const = default;
};

/// Is given all of a watcher's devices, sorted by `udid`.
using DeviceListHandler = std::function<void(std::vector<UsbmuxDevice>)>;

}  // namespace tessary
