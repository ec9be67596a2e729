#pragma once

#include <QObject>

class QWidget;

namespace tessary {

class Presenter;
class UserDefaults;

/// Turns the closing of the windows that it filters into hiding, and says so the first time.
class BackgroundWindowDelegate final : public QObject {
 public:
  BackgroundWindowDelegate(Presenter& presenter, UserDefaults& defaults)
      : presenter_(presenter), defaults_(defaults) {}

 private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool windowShouldClose(QWidget& window);

  Presenter& presenter_;
  UserDefaults& defaults_;
};

}  // namespace tessary
