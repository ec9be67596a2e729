#pragma once

#include "app/SenderController.h"
#include "shell/application/AppDelegate.h"
#include "shell/application/MainWindow.h"
#include "shell/application/MenuBarExtra.h"
#include "ui/window/ViewServices.h"

namespace tessary {

/// What the application needs of the desktop beyond what its sessions do.
struct DesktopServices {
  Workspace& workspace;
  LoginItem& loginItem;
  const QrEncoder& qrEncoder;
};

/// The application: the session controller with its window, tray menu and delegate. Destroying it
/// stops every session. Main thread.
class HarborlightMacApp {
 public:
  /// `exit` ends the main loop.
  HarborlightMacApp(const SenderServices& services, const SenderController::UsbWatchers& watchers,
                    const DesktopServices& desktop, Job exit);
  ~HarborlightMacApp();

  SenderController& controller() { return controller_; }
  AppDelegate& appDelegate() { return appDelegate_; }
  MenuBarExtra& menuBarExtra() { return menuBarExtra_; }

 private:
  std::unique_ptr<QWidget> makeContent(const SenderServices& services,
                                       const DesktopServices& desktop);
  void terminate();

  Job exit_;
  /// The tray's menu asks for the settings sheet.
  ChangeSignal tessaryOpenSettings_;
  Subscription opensSettings_;
  /// Made before the controller, which presents through it, and destroyed before it too, because
  /// the views use the controller.
  std::unique_ptr<MainWindow> window_;
  SenderController controller_;
  AppDelegate appDelegate_;
  MenuBarExtra menuBarExtra_;
};

}  // namespace tessary
