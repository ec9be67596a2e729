#pragma once

#include <set>

#include "app/SenderController.h"

namespace tessary {

/// Which devices are ticked and which one is focused. Both outlast a device's absence from the
/// list. Main thread.
class DeviceSelection {
 public:
  explicit DeviceSelection(SenderController& controller);

  /// Told of its own changes, of the controller's, and of a session's failure.
  Subscription observe(std::function<void()> observer) const {
    return changed_.observe(std::move(observer));
  }

  const std::set<std::string>& selectedIDs() const { return selectedIDs_; }
  const std::optional<std::string>& focusedID() const { return focusedID_; }
  /// Also focuses the device. Unticking it gives up its connect that waits for the keychain.
  void toggle(const std::string& id);
  void focus(const std::string& id);
  void clear();

  std::optional<DeviceEntry> focusedEntry() const;
  std::vector<DeviceEntry> selectedEntries() const;
  /// The device has a session that has not failed.
  bool isLive(const DeviceEntry& entry) const;
  /// How many of the selected entries are not live.
  std::size_t pendingCount() const;
  /// A failed one counts.
  bool hasSelectedSession() const;

  void connectSelected();
  void disconnectSelected();

 private:
  void controllerChanged();
  std::optional<DeviceEntry> entryWithID(const std::string& id) const;

  SenderController& controller_;
  std::set<std::string> selectedIDs_;
  std::optional<std::string> focusedID_;
  ChangeSignal changed_;
  Subscription controllerChanges_;
  std::vector<Subscription> failures_;
};

}  // namespace tessary
