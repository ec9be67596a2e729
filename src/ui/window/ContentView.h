/*
 * Owns the state that the main window's views share by reference, so these members have to outlive
 * the views.
 */
#pragma once

#include <QPointer>

#include "app/PermissionMonitor.h"
#include "ui/controls/LiveView.h"
#include "ui/controls/Sheet.h"
#include "ui/window/DeviceSelection.h"
#include "ui/window/LaunchAtLogin.h"
#include "ui/window/ViewServices.h"

namespace tessary {

/// All that the main window shows, and its two sheets. Main thread.
class ContentView final : public LiveView {
 public:
  static constexpr QSize kMinimumSize{960, 600};

  ContentView(SenderController& controller, ViewServices services);
  ~ContentView() override;

  void openSettings();

 private:
  QLayout* makeHeader();
  QWidget* makePage();
  QLayout* makeTitleRow();
  void connectSelected();
  void openInstallGuideIfDue();

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  SenderController& controller_;
  // Has to stay above the members below, which are built from it in order of declaration.
  const ViewServices services_;
  PermissionMonitor permissions_;
  DeviceSelection selection_;
  LaunchAtLogin login_;
  // Null until makePage() has run; resizeEvent() uses it without a check.
  QWidget* optionsPanel_ = nullptr;
  // Becomes null by itself when the sheet is deleted.
  QPointer<Sheet> settings_;
  QPointer<Sheet> installGuide_;
};

}  // namespace tessary
