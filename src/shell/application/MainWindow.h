#pragma once

#include <QWidget>

#include "app/Presenter.h"
#include "platform/Published.h"
#include "shell/application/BackgroundWindowDelegate.h"

namespace tessary {

/// The one main window, made when it is first shown and never closed, and the alerts over it.
/// Main thread.
class MainWindow final : public Presenter {
 public:
  MainWindow(UserDefaults& defaults, std::function<std::unique_ptr<QWidget>()> makeContent);

  void show();
  void updateTitle();
  void showDockHelp();

  std::size_t runAlert(const Alert& alert) override;
  void showMainWindow() override { show(); }
  void setActivationPolicy(ActivationPolicy policy) override;

 private:
  void create();
  void applyActivationPolicy();

  std::function<std::unique_ptr<QWidget>()> makeContent_;
  BackgroundWindowDelegate lifecycle_;
  ActivationPolicy policy_ = ActivationPolicy::regular;
  std::unique_ptr<QWidget> window_;
  Subscription language_;
};

}  // namespace tessary
