#pragma once

#include "ui/controls/LiveView.h"
#include "ui/window/DeviceSelection.h"

namespace tessary {

/// The main window's right column: the mode and the quality of the focused device.
class OptionsPanel final : public LiveView {
 public:
  OptionsPanel(SenderController& controller, const DeviceSelection& selection,
               Presenter& presenter);

  static int widthIn(int windowWidth);

 private:
  QWidget* makeOptions();
  QWidget* makeModeSwitch();
  QWidget* makeModeButton(CaptureMode mode);
  QWidget* makeQualityPicker();
  void confirmAndApply();
  void paintEvent(QPaintEvent* event) override;

  SenderController& controller_;
  const DeviceSelection& selection_;
  Presenter& presenter_;
  /// The device that is shown, or was last.
  DeviceEntry entry_;
  bool hasEntry_ = false;
};

}  // namespace tessary
