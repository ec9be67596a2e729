#pragma once

#include "ui/controls/LiveView.h"
#include "ui/window/DeviceSelection.h"

namespace tessary {

/// "Extend" or "Mirror", in the current language.
std::string modeTitle(CaptureMode mode);

/// The state of a device's session, and the button that ends it.
class DeviceSessionControls final : public LiveView {
 public:
  explicit DeviceSessionControls(SenderController& controller);

  /// Null for a device that has no session.
  void setSession(const SessionPtr& session);

 private:
  std::weak_ptr<DeviceSession> session_;
  Subscription framesSent_;
};

/// One device of the list.
class DeviceRow final : public LiveView {
 public:
  DeviceRow(DeviceEntry entry, SenderController& controller, DeviceSelection& selection);

  /// Shows the same device as it is now.
  void setEntry(DeviceEntry entry);

 private:
  QWidget* makeCheckbox();
  QWidget* makeNameArea();
  std::string detailLine() const;
  void paintEvent(QPaintEvent* event) override;

  DeviceEntry entry_;
  SenderController& controller_;
  DeviceSelection& selection_;
  bool isFocused_ = false;
};

}  // namespace tessary
