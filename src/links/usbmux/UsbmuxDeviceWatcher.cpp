/*
 * Keeps a map of attached devices and gives the handler the whole list after each change. One task
 * first scans for devices that are already there, then listens for attach and detach messages, and
 * reconnects after a pause when the connection fails. Each device gets a further task that looks
 * up its name and publishes again once it is known. The map entry owns that task's handle, so an
 * entry must not be dropped or replaced without cancelling it.
 */
#include "links/usbmux/UsbmuxDeviceWatcher.h"

#include "base/log/Log.h"
#include "platform/Scope.h"

namespace tessary {

namespace {
constexpr auto kRetryDelay = 3s;
}

class UsbmuxDeviceWatcher::Watch {
 public:
  Watch(Scope scope, QueuePtr queue, Usbmux usbmux, DeviceListHandler onChange)
      : scope_(std::move(scope)),
        queue_(std::move(queue)),
        usbmux_(std::move(usbmux)),
        onChange_(std::move(onChange)) {}

  void start() { task_ = scope_.spawn(run()); }

  void stop() {
    // Cleared first: forgetAll then publishes to nobody, and an add that still runs afterwards
    // starts no new lookup.
    onChange_ = {};
    task_.cancel();
    forgetAll();
  }

 private:
  struct Attachment {
    UsbmuxDevice device;
    TaskHandle nameLookup;
  };

  Task<> run() {
    co_await loadInitiallyAttachedDevices();
    co_await listenLoop();
  }

  // A failed scan is only logged, since listenLoop then makes its own attempts. When the scan
  // finds nothing, the handler is not called.
  Task<> loadInitiallyAttachedDevices() {
    try {
      for (UsbmuxDevice& device : co_await usbmux_.listDevices(queue_)) {
        Log::info("usbmux initial device: {}", device.udid);
        add(device.deviceID, device);
      }
      if (!devices_.empty()) publish();
    } catch (const std::runtime_error& error) {
      Log::info("usbmux initial device scan: {}", error.what());
    }
  }

  Task<> listenLoop() {
    const Usbmux::Dictionary listen{{"MessageType", {"Listen"}}};
    for (;;) {
      try {
        OwnedConnection connection = co_await usbmux_.open(queue_);
        co_await usbmux_.send(listen, connection);
        // Left only by an exception. Socket errors and UsbmuxFailure both derive from
        // std::runtime_error, so either one leads to the retry below.
        for (;;) handle(co_await usbmux_.readMessage(connection));
      } catch (const std::runtime_error& error) {
        Log::info("usbmux watcher: {} — retrying in 3s", error.what());
      }
      // The next connection does not scan again, so the list is rebuilt from its "Attached"
      // messages alone. Entries kept from the old connection could be devices that were unplugged
      // meanwhile.
      forgetAll();
      co_await sleepFor(kRetryDelay);
    }
  }

  void handle(const Usbmux::Dictionary& message) {
    const auto* deviceID = entryOf<std::int64_t>(message, "DeviceID");
    const auto* type = entryOf<std::string>(message, "MessageType");
    if (!deviceID || !type) return;
    if (*type == "Attached") {
      const auto device = UsbmuxMessage::device(message);
      if (!device) return;
      Log::info("usbmux attached: {}", device->udid);
      add(*deviceID, *device);
      publish();
    } else if (*type == "Detached") {
      // The extracted node is empty for an unknown number, so a repeated "Detached" publishes
      // nothing.
      const auto removed = devices_.extract(*deviceID);
      if (!removed) return;
      removed.mapped().nameLookup.cancel();
      Log::info("usbmux detached: {}", removed.mapped().device.udid);
      publish();
    }
  }

  // The same number can come twice, from the scan and from an "Attached" message. The second
  // replaces the first: its lookup is cancelled, and the name is unknown until the new lookup
  // ends.
  void add(std::int64_t deviceID, const UsbmuxDevice& device) {
    if (!onChange_) return;
    Attachment& attachment = devices_[deviceID];
    attachment.nameLookup.cancel();
    attachment = {device, scope_.spawn(resolveName(deviceID))};
  }

  // Runs beside the listening, so a device is first published without a name and a slow lookup
  // delays no other device.
  Task<> resolveName(std::int64_t deviceID) {
    try {
      std::string name = co_await usbmux_.deviceName(deviceID, queue_);
      // Whatever removes or replaces an attachment cancels its lookup.
      co_await checkCancellation();
      devices_.at(deviceID).device.name = std::move(name);
      publish();
    } catch (const std::runtime_error&) {
      // The device stays in the list without a name.
    }
  }

  void forgetAll() {
    if (devices_.empty()) return;
    for (auto& [deviceID, attachment] : devices_) attachment.nameLookup.cancel();
    devices_.clear();
    publish();
  }

  void publish() const {
    std::vector<UsbmuxDevice> list;
    list.reserve(devices_.size());
    for (const auto& [deviceID, attachment] : devices_) list.push_back(attachment.device);
    // The map is ordered by deviceID, which belongs to the attachment, so the list is sorted by
    // what identifies the device.
    std::ranges::sort(list, {}, &UsbmuxDevice::udid);
    if (onChange_) onChange_(std::move(list));
  }

  Scope scope_;
  QueuePtr queue_;
  Usbmux usbmux_;
  /// Empty once stopped.
  DeviceListHandler onChange_;
  std::map<std::int64_t, Attachment> devices_;
  TaskHandle task_;
};

UsbmuxDeviceWatcher::UsbmuxDeviceWatcher(Scheduler& scheduler, Usbmux usbmux,
                                         DeviceListHandler onChange)
    : watch_(makeScoped<Watch>(scheduler.mainQueue(), scheduler.makeQueue("usbmux.watcher"),
                               std::move(usbmux), std::move(onChange))) {
  watch_->start();
}

UsbmuxDeviceWatcher::~UsbmuxDeviceWatcher() { watch_->stop(); }

}  // namespace tessary
