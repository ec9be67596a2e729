#pragma once

#include "ui/controls/LiveView.h"

namespace tessary {

class PermissionMonitor;
class SenderController;

/// One permission in the settings: whether it is granted, and the ways to get it.
class PermissionRow final : public LiveView {
 public:
  static PermissionRow* screenRecording(PermissionMonitor& permissions);
  static PermissionRow* touchControl(PermissionMonitor& permissions);
  static PermissionRow* wifiDiscovery(PermissionMonitor& permissions,
                                      const SenderController& controller);

 private:
  struct Permission {
    std::function<std::string()> title;
    std::function<bool()> granted;
    std::function<std::string()> help;
    const char* symbol;
    const char* anchor;
    /// Empty when it cannot be asked for.
    Job request;
  };

  PermissionRow(const Permission& permission, PermissionMonitor& permissions, const auto& source);
};

}  // namespace tessary
