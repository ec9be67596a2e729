#pragma once

#include <QDialog>

#include "app/Presenter.h"

namespace tessary {

/// An alert. Return chooses its first button, and Escape its last.
class AlertDialog final : public QDialog {
 public:
  enum class Role { standard, destructive };

  /// A destructive first button is red, and Return chooses the last one instead.
  AlertDialog(const Alert& alert, QWidget* parent, Role role = Role::standard);

  /// The index of the chosen button, once the dialog has finished.
  std::size_t answer() const { return answer_; }

 private:
  QLayout* makeButtons(const std::vector<std::string>& titles, Role role);

  std::size_t answer_ = 0;
};

}  // namespace tessary
