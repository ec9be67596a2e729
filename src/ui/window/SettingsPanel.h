/*
 * Declares a live view that keeps references to its controller, permission monitor, login helper
 * and services, so whoever creates the panel has to keep those alive for as long as it exists. The
 * expanded flag is the one piece of state it owns, and it starts out collapsed.
 */
#pragma once

#include "ui/controls/LiveView.h"
#include "ui/window/ViewServices.h"

namespace tessary {

class LaunchAtLogin;
class PermissionMonitor;
class SenderController;

/// The content of the settings sheet.
class SettingsPanel final : public LiveView {
 public:
  SettingsPanel(SenderController& controller, PermissionMonitor& permissions, LaunchAtLogin& login,
                const ViewServices& services, Job onDone);

  static std::string title();

 private:
  QLayout* makeHeader(Job onDone);
  QWidget* makeLoginSwitch();
  QWidget* makeLoginError();
  QLayout* makeLinks();
  QLayout* makeMoreSettings();
  QLayout* makePresentationRow();
  QWidget* link(std::function<std::string()> title, Job action);
  Job opening(const char* url) const;

  void openNotices() const;
  void openDisplaySettings() const;

  SenderController& controller_;
  PermissionMonitor& permissions_;
  LaunchAtLogin& login_;
  const ViewServices& services_;
  bool isExpanded_ = false;
};

}  // namespace tessary
