#pragma once

#include "app/ConnectionTarget.h"
#include "platform/Published.h"
#include "platform/Scope.h"
#include "sender/MacSender.h"

namespace tessary {

/// One session as the views see it. The controller's handlers write most of it. Main thread.
class DeviceSession {
 public:
  /// The session is named after `options`.
  DeviceSession(ConnectionTarget destination, const SenderServices& services,
                const SenderOptions& options);

  const ConnectionTarget target;
  const std::string id;
  const std::string name;
  MacSender sender;

  /// In English.
  Published<std::string> status{"Starting…"};
  Published<std::int64_t> framesSent;
  Published<std::optional<Image>> preview;
  /// The start failed. The session stays listed until it is replaced or disconnected.
  Published<bool> failed;
  Published<std::vector<PowerAction>> powerActions;
  /// The link runs over a direct cable.
  Published<bool> wired;
  Published<DisplaySize> displaySize{DisplaySize::default_};
  Published<std::vector<DisplaySizeOutcome>> displaySizeOutcomes;

  // From the last hello.
  std::optional<std::string> deviceID() const { return lastHello_ ? lastHello_->id : std::nullopt; }
  std::optional<std::string> deviceKind() const {
    return lastHello_ ? lastHello_->device : std::nullopt;
  }

  bool onUSB() const { return target.isUSB(); }
  const std::optional<std::string>& usbUDID() const { return target.udid(); }
  std::optional<std::string> wifiServiceName() const;
  /// Not translated.
  std::string transportLabel() const;

  void helloArrived(PhoneInfo hello);
  // Both do nothing before the first hello.
  void refreshDisplaySize();
  void setDisplaySize(DisplaySize choice);

 private:
  LocalScope scope_;
  UserDefaults& defaults_;
  std::optional<PhoneInfo> lastHello_;
};

using SessionPtr = std::shared_ptr<DeviceSession>;

}  // namespace tessary
