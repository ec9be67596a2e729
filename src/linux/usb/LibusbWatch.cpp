/*
 * Compares the devices present with those known and reports the differences. Hotplug events only
 * trigger scan(), which runs on the scanner's thread and lists everything afresh, so several
 * events in a row do no harm. A new device is held back until it has interfaces or its wait is
 * over.
 */
#include "linux/usb/LibusbWatch.h"

#include <algorithm>

namespace tessary {

namespace {
/// The kernel announces a device before it has chosen its configuration.
constexpr auto kConfigurationWait = 2s;
constexpr auto kConfigurationPoll = 100ms;
}  // namespace

LibusbWatch::LibusbWatch(std::shared_ptr<LibusbContext> context, QueuePtr queue,
                         std::function<void(UsbDevice)> onAttached,
                         std::function<void(UsbEntry)> onDetached)
    : context_(std::move(context)),
      reportScope_(std::move(queue)),
      onAttached_(reportScope_.hop(std::move(onAttached))),
      onDetached_(reportScope_.hop(std::move(onDetached))) {
  const Job scanSoon = [this] { scanner_.post([this] { scan(); }); };
  // Registered before the first scan, so that no device slips in between the two.
  context_->addObserver(this, scanSoon);
  scanSoon();
}

LibusbWatch::~LibusbWatch() { context_->removeObserver(this); }

void LibusbWatch::scan() {
  const std::vector<LibusbDevice> present = context_->devices();
  std::erase_if(known_, [&](const auto& known) {
    const bool hasLeft = std::ranges::count(present, known.first, &LibusbDevice::entry) == 0;
    // A device that left before it was reported goes unmentioned, so each detachment follows an
    // attachment.
    if (hasLeft && known.second.isReported) onDetached_(known.first);
    return hasLeft;
  });
  for (const LibusbDevice& device : present) {
    // Keeps the entry of a known device, and with it the time it was first seen.
    Known& known = known_.try_emplace(device.entry(), scanner_.clock().now()).first->second;
    if (!known.isReported) reportWhenConfigured(device, known);
  }
}

void LibusbWatch::reportWhenConfigured(const LibusbDevice& device, Known& known) {
  UsbDevice description = device.describe();
  const Instant now = scanner_.clock().now();
  // A device still without interfaces after two seconds is reported as it is.
  if (!description.interfaces.empty() || now - known.firstSeen > kConfigurationWait) {
    known.isReported = true;
    onAttached_(std::move(description));
  } else if (nextLook_ <= now) {
    nextLook_ = now + kConfigurationPoll;
    scanner_.postAt(nextLook_, [this] { scan(); });
  }
}

}  // namespace tessary
