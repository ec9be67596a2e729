/*
 * Keeps a tray icon and its menu in step with the sessions and the language. The constructor
 * creates the entries without text, and refresh() fills in titles, icon and tooltip, then and
 * after each change.
 */
#include "shell/application/MenuBarExtra.h"

#include <QPainter>

#include "app/SenderController.h"
#include "base/log/Log.h"
#include "base/text/ZorvBrand.h"
#include "base/text/ZorvLanguage.h"
#include "shell/application/MainWindow.h"
#include "ui/controls/Symbol.h"

namespace tessary {

namespace {

/// A tray picks its own size for an icon, so this is enough for any.
constexpr int kIconPixels = 72;

/// A tray neither colours an icon nor tells its own colour. White with a dark edge shows on all.
QIcon templateIcon(const QPixmap& shape) {
  constexpr int kEdge = 2;
  const QPixmap edge = tinted(shape, QColor(0, 0, 0, 110));
  QPixmap icon(kIconPixels, kIconPixels);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Nine dark copies, shifted by up to 2 pixels each way, leave a rim around the white shape. One
  // copy is 110/255 opaque, about 43 %; where two overlap it is about 68 %.
  for (const int x : {-kEdge, 0, kEdge}) {
    for (const int y : {-kEdge, 0, kEdge}) painter.drawPixmap(icon.rect().translated(x, y), edge);
  }
  painter.drawPixmap(icon.rect(), tinted(shape, Qt::white));
  // The painter has to let go of the pixmap before it is turned into an icon.
  painter.end();
  return icon;
}

QIcon symbolIcon(const QString& name) {
  return templateIcon(symbolPixmap(name, kIconPixels, Qt::black));
}

}  // namespace

MenuBarExtra::MenuBarExtra(SenderController& controller, MainWindow& window, const Host& host,
                           Job openSettings, Job terminate)
    : controller_(controller),
      sessions_(controller.observe([this] { refresh(); })),
      language_(ZorvLanguage::shared().observe([this] { refresh(); })) {
  const auto item = [this](Job action) {
    QAction* added = menu_.addAction(QString());
    // Queued, so that the menu has closed and the tray has its answer before an alert waits.
    QObject::connect(added, &QAction::triggered, added, std::move(action), Qt::QueuedConnection);
    return added;
  };
  status_ = menu_.addAction(QString());
  status_->setEnabled(false);
  open_ = item([&window] { window.show(); });
  // The window comes first because its content subscribes to the settings request when it is made.
  // In the other order, the first request would reach nobody.
  settings_ = item([&window, openSettings = std::move(openSettings)] {
    window.show();
    openSettings();
  });
  disconnectAll_ = item([&controller] { controller.disconnectAll(); });
  menu_.addSeparator();
  dockHelp_ = item([&window] { window.showDockHelp(); });
  quit_ = item(std::move(terminate));
  quit_->setShortcut(Qt::CTRL | Qt::Key_Q);

  const auto brand = ZorvBrand::menuBarIcon(host);
  const QPixmap shape = brand ? QPixmap(QString::fromStdString(brand->file)) : QPixmap();
  idleIcon_ = shape.isNull() ? symbolIcon("rectangle.on.rectangle") : templateIcon(shape);
  // A brand image serves both states, so then only the status line and the enabled entry tell them
  // apart. Without one, the filled symbol marks streaming.
  streamingIcon_ = shape.isNull() ? symbolIcon("rectangle.on.rectangle.fill") : idleIcon_;

  // Needs the entries and both icons, so it cannot move further up.
  refresh();
  tray_.setContextMenu(&menu_);
  // A plain click opens the menu too, at the pointer; the context menu set above covers the other
  // button.
  QObject::connect(&tray_, &QSystemTrayIcon::activated, &menu_, [this](auto reason) {
    if (reason == QSystemTrayIcon::Trigger) menu_.popup(QCursor::pos());
  });
  tray_.show();
  if (!QSystemTrayIcon::isSystemTrayAvailable()) {
    Log::info("there is no system tray: start Tessary again to bring its window back");
  }
}

void MenuBarExtra::refresh() {
  const bool hasSession = !controller_.sessions().empty();
  const std::pair<QAction*, std::string> titles[] = {
      {status_, hasSession ? QV("正在投屏", "Streaming") : QV("等待连接", "Ready to connect")},
      {open_, QV("打开Tessary", "Open Tessary")},
      {settings_, QV("设置", "Settings")},
      {disconnectAll_, QV("全部断开", "Disconnect all")},
      {dockHelp_, QV("固定到程序坞说明", "Keep in Dock help")},
      {quit_, QV("退出", "Quit")},
  };
  for (const auto& [action, title] : titles) action->setText(QString::fromStdString(title));
  disconnectAll_->setEnabled(hasSession);

  const QIcon& icon = hasSession ? streamingIcon_ : idleIcon_;
  // Sessions may change often while the icon stays the same, so the tray is touched only on a real
  // difference.
  if (icon.cacheKey() != tray_.icon().cacheKey()) tray_.setIcon(icon);
  const QString name = QString::fromStdString(ZorvLanguage::shared().brandName());
  if (name != tray_.toolTip()) tray_.setToolTip(name);
}

}  // namespace tessary
