/*
 * Declares the banner and the name of the privacy pane it opens.
 */
#pragma once

#include "ui/controls/LiveView.h"

namespace tessary {

class PermissionMonitor;

// Shared with PermissionRow, so that both open the same pane.
inline constexpr auto kScreenCapturePane = "Privacy_ScreenCapture";

/// Asks for the screen-recording permission.
class PermissionBanner final : public LiveView {
 public:
  explicit PermissionBanner(PermissionMonitor& permissions);

 private:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessary
