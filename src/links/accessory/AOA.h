#pragma once

#include "links/accessory/AccessoryProtocol.h"
#include "links/accessory/AccessoryRelay.h"
#include "links/accessory/SerialLock.h"

namespace tessary {

/// Dials Android devices over USB: switches one into accessory mode and relays its bulk pipes to a
/// loopback connection. All sessions share one. Any thread.
class AOA {
 public:
  using Failure = AccessoryFailure;
  using Link = AccessoryRelay::Link;

  static constexpr std::string_view udidPrefix = "aoa:";

  /// The application's id for the device with this USB serial number.
  static std::string udid(std::string_view serial);
  /// None for the id of another kind of device.
  static std::optional<std::string> serial(std::string_view udid);

  AOA(Scheduler& scheduler, Network& network, UsbBus& bus)
      : scheduler_(scheduler), network_(network), bus_(bus) {}

  /// Ends an earlier link to the device first. The connection runs on `queue`, which is never
  /// blocked, and the link lasts until it ends. Throws Failure or std::system_error.
  Task<Link> dial(std::string serial, QueuePtr queue);

 private:
  Task<Link> dialBlocking(std::string serial, QueuePtr queue);
  Task<> closeRelay(std::string serial);
  Task<std::optional<UsbDevice>> waitForDevice(std::string serial, std::optional<bool> accessory,
                                               Duration timeout);
  Task<> waitForNormalMode(std::string serial);
  Task<UsbDevice> switchToAccessoryMode(std::string serial);
  Task<std::shared_ptr<AccessoryRelay>> openRelay(UsbEntry accessory, std::string serial);

  Scheduler& scheduler_;
  Network& network_;
  UsbBus& bus_;
  SerialLock dialLock_;
  std::mutex liveMutex_;
  /// A relay lives until it has closed.
  std::map<std::string, std::weak_ptr<AccessoryRelay>> live_;
};

}  // namespace tessary
