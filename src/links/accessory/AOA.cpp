/*
 * Brings a phone from whatever USB mode it is in to a running relay. A dial closes the earlier
 * relay, gets the device back to normal mode, switches it to accessory mode, opens a relay on it
 * and waits there for the app's hello. The steps find the device by serial number each time, since
 * it leaves the bus and returns between them.
 */
#include "links/accessory/AOA.h"

namespace tessary {

namespace {

using AccessoryProtocol::findDevice;
using AccessoryProtocol::isAccessory;
using enum AccessoryFailure::Kind;

constexpr auto kPollInterval = 100ms;
constexpr auto kAttachTimeout = 5s;
constexpr auto kResetTimeout = 10s;
constexpr auto kHandshakeTimeout = 10s;
constexpr auto kSwitchTimeout = 2s;
constexpr auto kHelloTimeout = 30s;

}  // namespace

std::string AOA::udid(std::string_view serial) { return std::string(udidPrefix).append(serial); }

std::optional<std::string> AOA::serial(std::string_view udid) {
  if (!udid.starts_with(udidPrefix)) return std::nullopt;
  return std::string(udid.substr(udidPrefix.size()));
}

Task<AOA::Link> AOA::dial(std::string serial, QueuePtr queue) {
  // The hold stays in this coroutine's frame until the dial has ended, so it also covers the
  // closing of the earlier relay.
  const SerialLock::Hold hold = co_await dialLock_.acquire(serial);
  // The wait for the lock may have been long; a dial cancelled meanwhile must not touch the
  // device.
  co_await checkCancellation();
  co_return co_await runOn(scheduler_.makeQueue("aoa.dial"), dialBlocking(serial, queue));
}

Task<AOA::Link> AOA::dialBlocking(std::string serial, QueuePtr queue) {
  // Closing resets the device, so it has to come before the wait for normal mode.
  co_await closeRelay(serial);
  co_await waitForNormalMode(serial);
  const UsbDevice accessory = co_await switchToAccessoryMode(serial);
  const auto relay = co_await openRelay(accessory.entry, serial);
  co_return co_await relay->connect(network_, queue, kHelloTimeout);
}

Task<> AOA::closeRelay(std::string serial) {
  std::shared_ptr<AccessoryRelay> relay;
  {
    const std::scoped_lock lock(liveMutex_);
    // Taking the entry out and locking it happen under the mutex, but the wait for close() comes
    // after its release. An expired pointer means that the relay has gone already.
    if (const auto entry = live_.extract(serial)) relay = entry.mapped().lock();
  }
  if (relay) co_await relay->close();
}

Task<std::optional<UsbDevice>> AOA::waitForDevice(std::string serial, std::optional<bool> accessory,
                                                  Duration timeout) {
  const Instant deadline = scheduler_.clock().now() + timeout;
  while (scheduler_.clock().now() < deadline) {
    auto device = findDevice(bus_, serial);
    // Without a wanted mode, the device counts as found in either one.
    if (device && (!accessory || *accessory == isAccessory(*device))) co_return device;
    co_await sleepFor(kPollInterval);
  }
  co_return std::nullopt;
}

Task<> AOA::waitForNormalMode(std::string serial) {
  const auto device = co_await waitForDevice(serial, std::nullopt, kAttachTimeout);
  if (!device) throw Failure(noDevice);
  if (!isAccessory(*device)) co_return;
  // Left over from an earlier session. The app sends its hello only after a new handshake.
  AccessoryProtocol::reset(bus_, device->entry);
  if (!co_await waitForDevice(serial, false, kResetTimeout)) throw Failure(notAccessory);
}

Task<UsbDevice> AOA::switchToAccessoryMode(std::string serial) {
  const Instant deadline = scheduler_.clock().now() + kHandshakeTimeout;
  while (scheduler_.clock().now() < deadline) {
    co_await checkCancellation();
    if (auto device = findDevice(bus_, serial)) {
      if (isAccessory(*device)) co_return *device;
      try {
        // Both AccessoryFailure and std::system_error are runtime errors, so either leads to
        // another pass. The deadline is tested between passes, so the last one may run past the
        // ten seconds.
        AccessoryProtocol::requestAccessoryMode(bus_, device->entry);
      } catch (const std::runtime_error&) {
        // A locked phone may refuse now and agree on a later pass.
      }
    }
    if (auto accessory = co_await waitForDevice(serial, true, kSwitchTimeout)) co_return *accessory;
  }
  throw Failure(notAccessory);
}

Task<std::shared_ptr<AccessoryRelay>> AOA::openRelay(UsbEntry accessory, std::string serial) {
  try {
    auto relay = co_await AccessoryRelay::open(scheduler_, bus_, accessory, serial);
    const std::scoped_lock lock(liveMutex_);
    live_[serial] = relay;
    co_return relay;
  } catch (...) {
    // With no relay to reset the device later, it would stay in accessory mode.
    AccessoryProtocol::reset(bus_, accessory);
    throw;
  }
}

}  // namespace tessary
