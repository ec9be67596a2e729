#pragma once

#include "ui/controls/LiveView.h"

class QBoxLayout;

namespace tessary {

class DeviceSelection;
class Workspace;

/// The two session buttons, between the help link and a note, or above them when that is too wide.
class WindowFooter final : public LiveView {
 public:
  WindowFooter(DeviceSelection& selection, Workspace& workspace, Job onConnect);

 private:
  QWidget* makeConnectButton(Job onConnect);
  QWidget* makeDisconnectButton();
  bool event(QEvent* event) override;
  void arrange();

  DeviceSelection& selection_;
  QWidget* connectionHelp_;
  QWidget* sessionActions_;
  QWidget* note_;
  QBoxLayout* row_;
  QBoxLayout* column_;
};

}  // namespace tessary
