#pragma once

#include <QCheckBox>
#include <functional>
#include <string>

namespace tessary {

class Checkbox : public QCheckBox {
 public:
  /// `onChange` hears only of the user's changes, also those made through assistive technology.
  explicit Checkbox(std::function<void(bool)> onChange) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QCheckBox::toggled, this, std::move(onChange));
  }

  void display(const std::string& title, bool isOn) {
    setText(QString::fromStdString(title).replace("&", "&&"));
    const QSignalBlocker quiet(this);
    setChecked(isOn);
  }
};

}  // namespace tessary
