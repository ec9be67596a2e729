#pragma once

#include <QImage>

#include "ui/controls/LiveView.h"

namespace tessary {

class QrEncoder;
class UserDefaults;
class Workspace;

/// The content of the sheet that tells a new user where to get the receiver app.
class InstallGuide final : public LiveView {
 public:
  /// `downloadQR` may be null.
  InstallGuide(const QImage& downloadQR, UserDefaults& defaults, Workspace& workspace, Job onClose);

  /// It has never been shown or declined, and no device has shown pictures yet.
  static bool isDue(const UserDefaults& defaults);
  /// The download address as a QR code; null when it cannot be made.
  static QImage makeDownloadQR(const QrEncoder& encoder);

 private:
  QLayout* makeWebsiteRow(const QImage& downloadQR);
  QLayout* makeButtons(Workspace& workspace, const Job& onClose);
  void showEvent(QShowEvent* event) override;

  UserDefaults& defaults_;
};

}  // namespace tessary
