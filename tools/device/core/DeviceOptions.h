#pragma once

#include <span>

#include "base/RawValue.h"
#include "base/wire/PanelAnnouncement.h"

namespace tessary {

enum class DeviceKind { iPad, android };

template <>
inline constexpr auto rawCases<DeviceKind> = std::to_array<RawCase<DeviceKind>>({
    {DeviceKind::iPad, "ipad"},
    {DeviceKind::android, "android"},
});

/// The command line of the simulated device.
struct DeviceOptions {
  static const char* const usage;

  std::optional<std::string> usbSocket;
  bool wifi = false;
  DeviceKind kind = DeviceKind::iPad;
  /// Empty for one that suits the kind.
  std::string name;
  PanelAnnouncement panel{2048, 1536, 2, 1024, 768};
  bool fullscreen = false;
  bool overlay = false;
  bool hevc = false;
  bool help = false;

  /// Throws std::invalid_argument, which says what is wrong.
  static DeviceOptions parse(std::span<const std::string> arguments);

  /// As the hello and the user call it.
  std::string kindName() const { return kind == DeviceKind::android ? "Android" : "iPad"; }
};

}  // namespace tessary
