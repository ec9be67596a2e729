#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include "platform/Published.h"
#include "platform/Queue.h"

namespace tessary {

class Host;
class MainWindow;
class SenderController;

/// The tray icon and its menu. Without a tray it waits, unseen, for one to appear. Main thread.
class MenuBarExtra {
 public:
  MenuBarExtra(SenderController& controller, MainWindow& window, const Host& host, Job openSettings,
               Job terminate);

  QMenu& menu() { return menu_; }
  /// Its shortcut works in the windows that it is added to.
  QAction* quitAction() const { return quit_; }

 private:
  void refresh();

  const SenderController& controller_;
  QMenu menu_;
  QAction* status_;
  QAction* open_;
  QAction* settings_;
  QAction* disconnectAll_;
  QAction* dockHelp_;
  QAction* quit_;
  QIcon idleIcon_;
  QIcon streamingIcon_;
  QSystemTrayIcon tray_;
  Subscription sessions_;
  Subscription language_;
};

}  // namespace tessary
