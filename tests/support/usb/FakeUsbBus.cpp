/*
 * Keeps the attached devices by entry number and routes the host's calls to their firmware. A
 * handle stores the entry, and control(), reset() and claim() look it up anew, so they throw once
 * the device has left. Transfers bypass the bus: claim() takes the device's stream and the handle
 * talks to that until release(). Watchers are told under the lock, which keeps arrivals and
 * departures in order.
 */
#include "support/usb/FakeUsbBus.h"

#include "support/ScopedActivity.h"

namespace tessary {

class FakeUsbBus::Handle final : public UsbHandle {
 public:
  Handle(FakeUsbBus& bus, UsbEntry entry) : bus_(bus), entry_(entry) {}
  ~Handle() override { release(); }

  std::size_t control(UsbControlRequest request, std::span<std::uint8_t> data, Duration) override {
    return bus_.firmware(entry_).control(request, data);
  }
  void reset() override { bus_.firmware(entry_).reset(); }
  void claim(int /*interfaceNumber*/) override {
    const Firmware firmware = bus_.firmware(entry_);
    firmware.claim();
    // Reached only if the firmware's claim did not throw; transfer() needs these pipes.
    pipes_ = firmware.pipes;
  }
  void transfer(UsbPipe pipe, std::span<std::uint8_t> buffer, TransferHandler handler) override {
    pipes_->transfer(pipe, buffer, std::move(handler));
  }
  void release() override {
    // Emptied before the end, so the destructor does nothing after an explicit release().
    if (pipes_) std::exchange(pipes_, {})->end(std::errc::operation_canceled);
  }

 private:
  FakeUsbBus& bus_;
  UsbEntry entry_;
  AccessoryStreamPtr pipes_;
};

UsbEntry FakeUsbBus::attach(UsbDevice device, Firmware firmware) {
  const std::scoped_lock lock(mutex_);
  // Counts up from 1, so 0 names no device and an old handle does not reach a newly attached one.
  device.entry = ++lastEntry_;
  attached_[device.entry] = {device, std::move(firmware)};
  for (const Watcher& watcher : watchers_) watcher.onAttached(device);
  return device.entry;
}

void FakeUsbBus::detach(UsbEntry entry) {
  const std::scoped_lock lock(mutex_);
  const auto removed = attached_.extract(entry);
  if (!removed) return;
  if (const auto& pipes = removed.mapped().second.pipes) pipes->end(std::errc::no_such_device);
  for (const Watcher& watcher : watchers_) watcher.onDetached(entry);
}

std::vector<UsbDevice> FakeUsbBus::devices() {
  const std::scoped_lock lock(mutex_);
  std::vector<UsbDevice> all;
  for (const auto& [entry, attachment] : attached_) all.push_back(attachment.first);
  return all;
}

std::unique_ptr<UsbHandle> FakeUsbBus::open(UsbEntry entry) {
  if (!firmware(entry).control)
    throw std::system_error(make_error_code(std::errc::permission_denied));
  return std::make_unique<Handle>(*this, entry);
}

std::unique_ptr<Activity> FakeUsbBus::watch(QueuePtr queue,
                                            std::function<void(UsbDevice)> onAttached,
                                            std::function<void(UsbEntry)> onDetached) {
  auto watch = std::make_unique<ScopedActivity>(std::move(queue));
  const std::scoped_lock lock(mutex_);
  // Registered and caught up under one lock, so a device is reported once, either here or by
  // attach().
  watchers_.push_back(
      {watch->scope.hop(std::move(onAttached)), watch->scope.hop(std::move(onDetached))});
  for (const auto& [entry, attachment] : attached_) watchers_.back().onAttached(attachment.first);
  return watch;
}

FakeUsbBus::Firmware FakeUsbBus::firmware(UsbEntry entry) {
  const std::scoped_lock lock(mutex_);
  const auto found = attached_.find(entry);
  if (found == attached_.end()) throw std::system_error(make_error_code(std::errc::no_such_device));
  // A copy, so its functions run without this lock; a phone's reset() calls detach(), which takes
  // it again.
  return found->second.second;
}

}  // namespace tessary
