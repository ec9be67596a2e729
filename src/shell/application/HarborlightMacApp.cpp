/*
 * Assembles the application and joins its ends: the tray's settings entry reaches the view through
 * a signal, and every quit request passes through terminate().
 */
#include "shell/application/HarborlightMacApp.h"

#include <QApplication>

#include "platform/Host.h"
#include "ui/window/ContentView.h"

namespace tessary {

// The content is made when the window is first shown, and it uses controller_ and menuBarExtra_,
// so the window must not be shown during construction. The lambda copies both structs, but their
// members are references, so the services themselves have to outlive the application.
HarborlightMacApp::HarborlightMacApp(const SenderServices& services,
                                     const SenderController::UsbWatchers& watchers,
                                     const DesktopServices& desktop, Job exit)
    : exit_(std::move(exit)),
      window_(std::make_unique<MainWindow>(services.defaults,
                                           [=, this] { return makeContent(services, desktop); })),
      controller_(services, watchers, *window_),
      appDelegate_(controller_, *window_),
      menuBarExtra_(
          controller_, *window_, services.host, [this] { tessaryOpenSettings_.notify(); },
          [this] { terminate(); }) {
  // Qt would otherwise end the main loop once the last window is closed.
  QApplication::setQuitOnLastWindowClosed(
      AppDelegate::applicationShouldTerminateAfterLastWindowClosed());
  if (const auto icon = services.host.resource("AppIcon.png")) {
    QApplication::setWindowIcon(QIcon(QString::fromStdString(*icon)));
  }
}

// Left to the reverse order of the members, the window would go after the controller.
HarborlightMacApp::~HarborlightMacApp() { window_.reset(); }

std::unique_ptr<QWidget> HarborlightMacApp::makeContent(const SenderServices& services,
                                                        const DesktopServices& desktop) {
  auto content =
      std::make_unique<ContentView>(controller_, ViewServices{
                                                     .mainQueue = services.scheduler.mainQueue(),
                                                     .presenter = *window_,
                                                     .host = services.host,
                                                     .defaults = services.defaults,
                                                     .permissions = services.permissions,
                                                     .keychain = services.keychain,
                                                     .workspace = desktop.workspace,
                                                     .loginItem = desktop.loginItem,
                                                     .qrEncoder = desktop.qrEncoder,
                                                     .terminate = [this] { terminate(); },
                                                 });
  // Makes the quit shortcut work while the window has the focus, not just in the tray's menu.
  content->addAction(menuBarExtra_.quitAction());
  // The subscription exists only once the content does, so whoever notifies has to show the window
  // first.
  opensSettings_ = tessaryOpenSettings_.observe([view = content.get()] { view->openSettings(); });
  return content;
}

void HarborlightMacApp::terminate() {
  if (appDelegate_.applicationShouldTerminate()) exit_();
}

}  // namespace tessary
