/*
 * Ties one sender to the values that views watch. Previews come through a callback, while display
 * sizes are worked out from the last hello, so they stay at their initial values until one
 * arrives.
 */
#include "app/DeviceSession.h"

#include "base/sizing/DisplaySizeStore.h"

namespace tessary {

DeviceSession::DeviceSession(ConnectionTarget destination, const SenderServices& services,
                             const SenderOptions& options)
    : target(std::move(destination)),
      id(target.sessionID()),
      name(options.name),
      sender(services, options),
      scope_(services.scheduler.mainQueue()),
      defaults_(services.defaults) {
  sender.callbacks().onPreview = scope_.hop([this](Image image) { preview.set(std::move(image)); });
}

std::optional<std::string> DeviceSession::wifiServiceName() const {
  return target.result() ? serviceName(*target.result()) : std::nullopt;
}

std::string DeviceSession::transportLabel() const {
  if (onUSB()) return "USB";
  return wired.get() ? "Cable" : "WiFi";
}

void DeviceSession::helloArrived(PhoneInfo hello) {
  // Stored first, because the refresh does nothing without a hello.
  lastHello_ = std::move(hello);
  refreshDisplaySize();
}

void DeviceSession::refreshDisplaySize() {
  if (!lastHello_) return;
  displaySize.set(DisplaySizeStore::load(sender.displaySizeKey(*lastHello_), defaults_));
  auto outcomes = sender.displaySizeOutcomes(*lastHello_);
  // Set only on a change, unlike the size above.
  if (outcomes != displaySizeOutcomes.get()) displaySizeOutcomes.set(std::move(outcomes));
}

void DeviceSession::setDisplaySize(DisplaySize choice) {
  if (!lastHello_) return;
  sender.setDisplaySize(choice, *lastHello_);
  // Loads the size back from the store instead of publishing the choice itself.
  refreshDisplaySize();
}

}  // namespace tessary
