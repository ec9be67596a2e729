#pragma once

#include "app/DeviceSession.h"
#include "ui/controls/LiveView.h"

namespace tessary {

/// Chooses among the display sizes that a session's receiver allows. In English only.
class DisplaySizePicker final : public LiveView {
 public:
  explicit DisplaySizePicker(SessionPtr session);

  static std::string caption(const DisplaySizeOutcome& outcome,
                             const std::vector<DisplaySizeOutcome>& all);

 private:
  QWidget* makeOption(std::size_t index);
  void choose(std::size_t index);
  void showEvent(QShowEvent* event) override;

  SessionPtr session_;
};

}  // namespace tessary
