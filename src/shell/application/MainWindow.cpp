/*
 * Creates the main window on the first show(), keeps it for later ones and runs alerts over it.
 * Policy and title can change before it exists: the policy is stored until show(), the title is
 * set by create().
 */
#include "shell/application/MainWindow.h"

#include <QApplication>
#include <QScreen>
#include <QStyle>

#include "base/text/ZorvLanguage.h"
#include "linux/desktop/TaskBar.h"
#include "ui/controls/AlertDialog.h"

namespace tessary {

namespace {
constexpr QSize kInitialSize(1120, 720);
constexpr QMargins kTitleBarRoom(0, 32, 0, 0);
}  // namespace

MainWindow::MainWindow(UserDefaults& defaults,
                       std::function<std::unique_ptr<QWidget>()> makeContent)
    : makeContent_(std::move(makeContent)),
      lifecycle_(*this, defaults),
      language_(ZorvLanguage::shared().observe([this] { updateTitle(); })) {}

void MainWindow::show() {
  if (!window_) create();
  // Clears the minimized bit alone, so a maximized window comes back maximized.
  window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
  window_->show();
  applyActivationPolicy();
  window_->raise();
  // With a modal dialog open the window behind it takes no input, so the dialog gets the focus.
  QWidget* modal = QApplication::activeModalWidget();
  (modal ? modal : window_.get())->activateWindow();
}

void MainWindow::create() {
  window_ = makeContent_();
  window_->installEventFilter(&lifecycle_);
  // On a free area of 1920 by 1040 at the origin, the room starts at y 32 and is 1008 high, which
  // puts the window at (400, 176). On 1024 by 600 its size shrinks to 1024 by 568.
  const QRect room = window_->screen()->availableGeometry() - kTitleBarRoom;
  window_->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                           kInitialSize.boundedTo(room.size()), room));
  updateTitle();
}

void MainWindow::updateTitle() {
  if (window_) window_->setWindowTitle(QString::fromStdString(ZorvLanguage::shared().brandName()));
}

void MainWindow::showDockHelp() {
  // Lists the window first, so that there is an icon to right-click.
  setActivationPolicy(ActivationPolicy::regular);
  runAlert({.message = QV("将Tessary保留在程序坞", "Keep Tessary in the Dock"),
            .informativeText =
                QV("在程序坞中右键点击应用图标，选择“选项 → 在程序坞中保留”。"
                   "关闭窗口后，也可以从屏幕顶部菜单栏重新打开。",
                   "Right-click the app in the Dock, then choose Options → Keep in Dock. You can "
                   "also reopen it from the menu bar after closing the window.")});
}

std::size_t MainWindow::runAlert(const Alert& alert) {
  // Never a child of a sheet, which may be deleted while the alert waits.
  AlertDialog dialog(alert, window_ && window_->isVisible() ? window_.get() : nullptr);
  // Blocks in a nested event loop, so other events are still handled meanwhile.
  dialog.exec();
  return dialog.answer();
}

void MainWindow::setActivationPolicy(ActivationPolicy policy) {
  policy_ = policy;
  applyActivationPolicy();
}

void MainWindow::applyActivationPolicy() {
  if (window_ && window_->isVisible()) {
    setListedInTaskBar(*window_->windowHandle(), policy_ == ActivationPolicy::regular);
  }
}

}  // namespace tessary
