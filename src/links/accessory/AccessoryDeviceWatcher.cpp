/*
 * Follows USB arrivals and departures and publishes a list of devices keyed by serial number. An
 * arrival is listed at once if it is an accessory or its serial is known to be capable; otherwise
 * a device with an Android interface is asked on a worker queue and listed when it answers with a
 * version. A departure starts a countdown that an arrival with the same serial stops, which hides
 * the gap while a device changes mode. The maps have no lock and belong to the main queue.
 */
#include "links/accessory/AccessoryDeviceWatcher.h"

#include "base/log/Log.h"
#include "links/accessory/AOA.h"

namespace tessary {

namespace {

using AccessoryProtocol::appleVendorID;
using AccessoryProtocol::ProtocolAnswer;

constexpr auto kDetachGrace = 6s;
constexpr auto kAskInterval = 500ms;
constexpr int kAskAttempts = 3;
constexpr int kHubClass = 9;

// The serial must be present even if there is a product name, because the argument of value_or is
// evaluated either way.
std::string nameOf(const UsbDevice& device) { return device.productName.value_or(*device.serial); }

Task<ProtocolAnswer> askPatiently(UsbBus& bus, UsbEntry entry) {
  co_await checkCancellation();
  for (int attempt = 1;; ++attempt) {
    const ProtocolAnswer answer = AccessoryProtocol::askProtocol(bus, entry);
    // Silence alone is worth another try. Three attempts have two pauses between them, one second
    // in all besides the requests.
    if (answer.kind != ProtocolAnswer::Kind::silent || attempt == kAskAttempts) co_return answer;
    co_await sleepFor(kAskInterval);
  }
}

Task<> ask(QueuePtr worker, UsbBus& bus, UsbEntry entry,
           std::function<void(ProtocolAnswer)> onAnswer) {
  const ProtocolAnswer answer = co_await runOn(worker, askPatiently(bus, entry));
  // A question cancelled by a detach or by the watcher's end must stop here, as the handler uses
  // the watcher.
  co_await checkCancellation();
  onAnswer(answer);
}

}  // namespace

AccessoryDeviceWatcher::AccessoryDeviceWatcher(Scheduler& scheduler, UsbBus& bus,
                                               DeviceListHandler onChange)
    : scheduler_(scheduler),
      bus_(bus),
      scope_(scheduler.mainQueue()),
      onChange_(std::move(onChange)) {
  try {
    watch_ = bus.watch(
        scope_.queue(), [this](const UsbDevice& device) { deviceAttached(device); },
        [this](UsbEntry entry) { deviceDetached(entry); });
  } catch (const std::system_error& error) {
    // The watcher lives on without a watch, and its list stays empty.
    Log::info("AOA: USB notification registration failed: [{}]", error.code().value());
  }
}

AccessoryDeviceWatcher::~AccessoryDeviceWatcher() {
  // Their handlers hold a bare pointer to this object.
  for (auto& [entry, question] : asked_) question.cancel();
}

void AccessoryDeviceWatcher::deviceAttached(const UsbDevice& device) {
  if (device.serial &&
      (AccessoryProtocol::isAccessory(device) || capable_.contains(*device.serial))) {
    return attach(device);
  }
  if (device.vendorID == appleVendorID) return;
  if (device.vendorID >= 1 && device.deviceClass != kHubClass) {
    Log::info("USB device attached: {} ({:04x}:{:04x})", device.productName.value_or("unnamed"),
              device.vendorID, device.productID);
  }
  if (const auto function = androidFunction(device)) probe(device, *function);
}

void AccessoryDeviceWatcher::deviceDetached(UsbEntry entry) {
  // The answer would list a device that has left, with no departure to follow that could remove
  // it.
  if (const auto question = asked_.extract(entry)) question.mapped().cancel();
  const auto known = serialByEntry_.extract(entry);
  if (!known) return;
  const std::string& serial = known.mapped();
  // The device's next appearance can be reported before the end of this one.
  const auto sameSerial = [&](const auto& other) { return other.second == serial; };
  if (std::ranges::any_of(serialByEntry_, sameSerial)) return;
  // If the phone returns as an accessory after two seconds, attach() drops this timer and the list
  // does not change.
  pendingDetach_[serial] = scope_.after(kDetachGrace, [this, serial] { remove(serial); });
}

void AccessoryDeviceWatcher::probe(const UsbDevice& device, AndroidUSBFunction function) {
  // The entry stays in `asked_` after the answer, so a device is asked once per stay on the bus.
  // Without a serial it could not be listed.
  if (!device.serial || asked_.contains(device.entry)) return;
  Log::info("AOA: asking {} for accessory support ({} interface)", nameOf(device),
            rawValue(function));
  const auto onAnswer = [this, device](ProtocolAnswer answer) { probeAnswered(device, answer); };
  // The requests block, so they run on a queue of their own, while the answer is handled on the
  // main queue.
  asked_[device.entry] =
      spawn(scope_.queue(), ask(scheduler_.makeQueue("aoa.probe"), bus_, device.entry, onAnswer));
}

void AccessoryDeviceWatcher::probeAnswered(const UsbDevice& device, ProtocolAnswer answer) {
  if (answer.kind == ProtocolAnswer::Kind::version) return attach(device);
  Log::info("AOA: {} has no accessory support ({})", nameOf(device),
            answer.kind == ProtocolAnswer::Kind::refused ? "refused" : "silent");
}

void AccessoryDeviceWatcher::attach(const UsbDevice& device) {
  const std::string& serial = *device.serial;
  // Recorded even for a device already listed, since deviceDetached() needs the new entry to see
  // that the serial is still present.
  serialByEntry_[device.entry] = serial;
  capable_.insert(serial);
  pendingDetach_.erase(serial);
  if (devices_.contains(serial)) return;
  Log::info("Android device attached (accessory capable): {}", nameOf(device));
  devices_[serial] = {.deviceID = -1, .udid = AOA::udid(serial), .name = device.productName};
  publish();
}

void AccessoryDeviceWatcher::remove(const std::string& serial) {
  Log::info("Android device detached: {}", serial);
  // The serial stays in `capable_`, so a later arrival is listed without a question.
  devices_.erase(serial);
  pendingDetach_.erase(serial);
  publish();
}

void AccessoryDeviceWatcher::publish() const {
  std::vector<UsbmuxDevice> list;
  list.reserve(devices_.size());
  for (const auto& [serial, device] : devices_) list.push_back(device);
  onChange_(std::move(list));
}

}  // namespace tessary
