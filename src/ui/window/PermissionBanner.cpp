/*
 * Lays out the request for screen recording: an icon, a title with the reason, and two buttons
 * that act on the PermissionMonitor. One button asks for the permission and the other opens its
 * pane in System Settings. The view does not check whether the permission is granted, so showing
 * and hiding it is up to its owner.
 */
#include "ui/window/PermissionBanner.h"

#include <QPainter>

#include "app/PermissionMonitor.h"
#include "base/text/ZorvLanguage.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/Symbol.h"
#include "ui/controls/TextLabel.h"

namespace tessary {

PermissionBanner::PermissionBanner(PermissionMonitor& permissions) {
  auto* title = titled(new TextLabel(TextStyle::headline),
                       [] { return QV("先允许 Tessary 录屏", "Allow screen recording to begin"); });
  auto* reason = titled(new TextLabel(TextStyle::callout, Ink::secondary), [] {
    return QV("仅用于把 Mac 画面传到你的 iPad。授权后，退出并重新打开 Tessary。",
              "This lets Tessary send the Mac display to your iPad. Quit and reopen Tessary after "
              "granting access.");
  });
  // The lambdas here and below refer to the monitor itself, which must therefore outlive the
  // banner.
  auto* allow = titled(new ZorvPrimaryButton([&] { permissions.requestScreenRecording(); }),
                       [] { return QV("允许录屏…", "Allow recording…"); });
  auto* manage = titled(new LinkButton([&] { permissions.openPrivacyPane(kScreenCapturePane); }),
                        [] { return QV("打开系统设置", "Open System Settings"); });
  auto* buttons = hStack(12, {allow, manage, FlexibleSpace()}, {0, 3, 0, 0});
  // The icon is aligned to the top so that it stays beside the title when the text wraps.
  setLayout(hStack(12,
                   {{new SymbolView("rectangle.dashed.badge.record", 26, Ink::blue), Qt::AlignTop},
                    filling(vStack(6, {title, reason, buttons}))},
                   padding(18)));
}

void PermissionBanner::paintEvent(QPaintEvent* /*event*/) {
  // The tint is stronger in dark mode, where a faint blue would hardly stand out.
  const double opacity = Theme::colorScheme() == ColorScheme::dark ? 0.13 : 0.055;
  QPainter painter(this);
  Theme::drawBox(painter, rect(), 14, Theme::color(Ink::blue, opacity));
}

}  // namespace tessary
