/*
 * Intercepts close events and hides the window instead, after a notice that is shown until its
 * flag is stored.
 */
#include "shell/application/BackgroundWindowDelegate.h"

#include <QEvent>
#include <QWidget>

#include "app/Presenter.h"
#include "base/text/ZorvLanguage.h"
#include "platform/UserDefaults.h"

namespace tessary {

namespace {
constexpr auto kNoticeSeenKey = "desktop.backgroundNoticeSeen";
}  // namespace

bool BackgroundWindowDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close) return false;
  // Install this filter on widgets only, as the cast gives null for other objects.
  event->setAccepted(windowShouldClose(*qobject_cast<QWidget*>(watched)));
  // True ends the event here, so the widget's own close handling does not run.
  return true;
}

bool BackgroundWindowDelegate::windowShouldClose(QWidget& window) {
  if (!defaults_.flag(kNoticeSeenKey)) {
    presenter_.runAlert(
        {.message = QV("已收起，投屏会继续", "Streaming continues in the background"),
         .informativeText =
             QV("点击屏幕顶部的Tessary图标可重新打开。要结束程序，请在菜单中选择“退出”。",
                "Click Tessary in the menu bar to reopen. Choose Quit in its menu to exit.")});
    defaults_.set(kNoticeSeenKey, true);
  }
  window.hide();
  return false;
}

}  // namespace tessary
