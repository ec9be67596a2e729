#pragma once

#include "app/SenderController.h"
#include "ui/controls/LiveView.h"
#include "ui/controls/Theme.h"

namespace tessary {

/// One session: its status, its buttons and a live preview. Retry and Disconnect end the session,
/// so whoever removes the row for that has to use deleteLater().
class SessionRow final : public LiveView {
 public:
  SessionRow(std::string title, SessionPtr session, SenderController& controller);

  /// For the status in English.
  static Ink statusColor(std::string_view status);

 private:
  QLayout* makeStatus();
  QLayout* makeButtons();
  QWidget* makePreview();
  void confirmShutdown();
  void chooseDisplaySize(const QWidget& anchor);

  const std::string title_;
  const SessionPtr session_;
  SenderController& controller_;
  QWidget* sizeButton_ = nullptr;
};

}  // namespace tessary
