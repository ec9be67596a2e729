#pragma once

#include <map>

#include "ui/window/DeviceRow.h"

class QBoxLayout;

namespace tessary {

/// The main window's left column: a row for each device, and the selection bar.
class DeviceList final : public LiveView {
 public:
  DeviceList(SenderController& controller, DeviceSelection& selection);

 private:
  QWidget* makePlaceholder();
  QLayout* makeSelectionBar();
  void updateRows();

  SenderController& controller_;
  DeviceSelection& selection_;
  QBoxLayout* stack_;
  /// By the entries' ids.
  std::map<std::string, DeviceRow*> rows_;
};

}  // namespace tessary
