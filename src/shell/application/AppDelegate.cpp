/*
 * Shows the window at launch and on reopening, and lets a quit go ahead at once without sessions,
 * otherwise only after the user agrees.
 */
#include "shell/application/AppDelegate.h"

#include <QScopedValueRollback>

#include "app/SenderController.h"
#include "base/text/ZorvLanguage.h"
#include "shell/application/MainWindow.h"

namespace tessary {

void AppDelegate::applicationDidFinishLaunching() {
  window_.setActivationPolicy(activationPolicy(controller_.presentation()));
  window_.show();
}

void AppDelegate::applicationShouldHandleReopen() { window_.show(); }

bool AppDelegate::applicationShouldTerminate() {
  if (controller_.sessions().empty()) return true;
  // The tray's menu stays usable while the question is open.
  if (isAsking_) return false;
  // Resets the flag on every way out, so that a cancelled quit can be asked for again.
  const QScopedValueRollback asking(isAsking_, true);
  const Alert question{.message = QV("退出并断开投屏？", "Quit and disconnect?"),
                       .informativeText = QV(
                           "关闭窗口可保持投屏；退出会断开所有设备。",
                           "Closing the window keeps streaming. Quitting disconnects all devices."),
                       .buttons = {QV("退出", "Quit"), QV("取消", "Cancel")}};
  // The answer is an index into the buttons above: 0 quits, 1 cancels.
  if (window_.runAlert(question) != 0) return false;
  controller_.disconnectAll();
  return true;
}

}  // namespace tessary
