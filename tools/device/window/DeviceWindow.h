#pragma once

#include <QLabel>

#include "device/core/SimulatedDevice.h"
#include "device/window/InputForwarder.h"
#include "ui/overlay/PerfOverlay.h"

namespace tessary {

/// A simulated device's screen. It must go before the device is closed.
class DeviceWindow final : public PictureView {
 public:
  DeviceWindow(SimulatedDevice& device, const DeviceOptions& options, const Clock& clock);
  ~DeviceWindow() override;

 private:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

  void buildNotice();
  void observeDevice();
  void showPicture(const TimedPicture& frame);
  void updateNotice();

  SimulatedDevice& device_;
  StreamReceiver& receiver_;
  const Clock& clock_;
  InputForwarder input_;
  /// What there is to say while no picture is shown, or when a computer asks to pair.
  QWidget* notice_ = new QWidget(this);
  QLabel* noticeText_ = new QLabel;
  QWidget* pairingButtons_ = new QWidget;
  PerfOverlay* overlay_ = new PerfOverlay(this);
  std::vector<Subscription> subscriptions_;
};

}  // namespace tessary
