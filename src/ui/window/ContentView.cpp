/*
 * Puts the main window together from a header, a scrolling page and a footer, and hands its own
 * permission monitor, selection and login setting to the views that need them. Button actions come
 * back here as lambdas, which call the controller or open a sheet. The settings sheet opens on
 * request, the install guide after the window is shown, if it is due and no session runs.
 */
#include "ui/window/ContentView.h"

#include <QLocale>
#include <QTimer>

#include "app/Presenter.h"
#include "base/text/ZorvLanguage.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/window/BrandLogo.h"
#include "ui/window/DeviceList.h"
#include "ui/window/InstallGuide.h"
#include "ui/window/LanguagePicker.h"
#include "ui/window/OptionsPanel.h"
#include "ui/window/PermissionBanner.h"
#include "ui/window/SettingsPanel.h"
#include "ui/window/WindowFooter.h"

namespace tessary {

ContentView::ContentView(SenderController& controller, ViewServices services)
    : controller_(controller),
      services_(std::move(services)),
      permissions_(services_.mainQueue, services_.permissions, services_.host, services_.workspace),
      selection_(controller),
      login_(services_.loginItem) {
  follow(controller);
  follow(permissions_.screenRecording);
  setMinimumSize(kMinimumSize);
  setLayout(vStack(
      0, {makeHeader(), divider(), filling(scrolling(makePage())), divider(),
          new WindowFooter(selection_, services_.workspace, [this] { connectSelected(); })}));
  // Has to come after setLayout(), when the views to be put in order exist as children.
  orderTabStops(*this);
  bind([this] {
    // Child widgets inherit this locale unless they set their own.
    setLocale(QLocale(QString::fromStdString(ZorvLanguage::shared().code())));
    // Once a session exists, the guide has served its purpose, so it closes even if the user has
    // not dismissed it.
    if (installGuide_ && !controller_.sessions().empty()) installGuide_->close();
  });
}

// The views below use this one's members, which would otherwise go first.
ContentView::~ContentView() {
  while (const auto* child = findChild<QWidget*>({}, Qt::FindDirectChildrenOnly)) delete child;
}

QLayout* ContentView::makeHeader() {
  auto* logo =
      titled(new BrandLogo(services_.host), [] { return ZorvLanguage::shared().brandName(); });
  auto* settings = new BorderedButton(ControlSize::large, [this] { openSettings(); });
  settings->setSymbol("gearshape", 20, /*hidesTitle=*/true);
  settings->setFixedWidth(44);
  return hStack(
      12, {logo, FlexibleSpace(), new LanguagePicker(200), titled(settings, SettingsPanel::title)},
      padding(28, 10));
}

QWidget* ContentView::makePage() {
  // The banner shows only while screen recording is not permitted, the same value that
  // connectSelected() checks.
  auto* banner = presentWhile(new PermissionBanner(permissions_),
                              [this] { return !permissions_.screenRecording.get(); });
  // Kept in a member because resizeEvent() sets its width.
  optionsPanel_ = new OptionsPanel(controller_, selection_, services_.presenter);
  auto* columns = hStack(24, {filling(new DeviceList(controller_, selection_)),
                              vStack(0, {optionsPanel_, FlexibleSpace()})});
  return boxed(vStack(24, {banner, makeTitleRow(), filling(columns)}, padding(28)));
}

QLayout* ContentView::makeTitleRow() {
  auto* title = titled(new TextLabel(Theme::font(30, QFont::Bold)),
                       [] { return QV("连接你的设备", "Connect your devices"); });
  auto* subtitle = titled(new TextLabel(TextStyle::callout, Ink::secondary), [] {
    return QV("在移动设备上打开Tessary", "Open Tessary on your mobile device");
  });
  auto* refresh =
      titled(new BorderedButton(ControlSize::large, [this] { controller_.refreshDevices(); }),
             [] { return QV("刷新设备", "Refresh devices"); });
  refresh->setSymbol("arrow.clockwise", 16);
  auto* disconnectAll =
      titled(new BorderedButton(ControlSize::small, [this] { controller_.disconnectAll(); }),
             [] { return QV("全部断开", "Disconnect all"); });
  return hStack(kDefaultSpacing,
                {filling(vStack(7, {title, subtitle})), refresh,
                 presentWhile(disconnectAll, [this] { return !controller_.sessions().empty(); })});
}

// The checks go from what the user can mend here to what takes a system setting: an empty
// selection brings an alert, a missing permission opens the privacy pane, and only then is a
// connection made. After granting the permission the user has to press again, as nothing here
// resumes the attempt.
void ContentView::connectSelected() {
  if (selection_.selectedIDs().empty()) {
    services_.presenter.runAlert({.message = QV("请先选择要连接的设备", "Select devices first")});
  } else if (!permissions_.screenRecording.get()) {
    permissions_.openPrivacyPane(kScreenCapturePane);
  } else {
    selection_.connectSelected();
  }
}

void ContentView::openSettings() {
  // A second request while the sheet is open leaves it as it is. The pointer is tested first,
  // since it is null before the first sheet and after a sheet is deleted.
  if (settings_ && settings_->isVisible()) return;
  settings_ = new Sheet(*this, 510,
                        new SettingsPanel(controller_, permissions_, login_, services_,
                                          [this] { settings_->close(); }));
  settings_->open();
}

void ContentView::openInstallGuideIfDue() {
  // Checked when the timer fires, not when it is set, so a session that began in between still
  // keeps the guide away. Qt sends a show event each time the window is shown, so this may run
  // more than once.
  if (!InstallGuide::isDue(services_.defaults) || !controller_.sessions().empty()) return;
  installGuide_ = new Sheet(
      *this, 480,
      new InstallGuide(InstallGuide::makeDownloadQR(services_.qrEncoder), services_.defaults,
                       services_.workspace, [this] { installGuide_->close(); }));
  installGuide_->open();
}

void ContentView::showEvent(QShowEvent* /*event*/) {
  // The window has to be on the screen before a sheet can be placed over it.
  QTimer::singleShot(0, this, [this] { openInstallGuideIfDue(); });
}

void ContentView::resizeEvent(QResizeEvent* /*event*/) {
  // The width depends on that of the whole view, so it has to be set again at each resize.
  optionsPanel_->setFixedWidth(OptionsPanel::widthIn(width()));
}

}  // namespace tessary
