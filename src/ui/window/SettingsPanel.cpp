/*
 * Lays out the settings sheet and connects its controls to the controller, the permission monitor,
 * the login switch and the view services. Texts and states are bound functions that run again on a
 * refresh, which comes from the followed controller or from a control that changed something
 * nobody reports. Resetting the Android pairing runs in free functions that use no member of the
 * panel, so it can finish after the sheet has closed.
 */
#include "ui/window/SettingsPanel.h"

#include <QGuiApplication>

#include "app/PermissionMonitor.h"
#include "app/Presenter.h"
#include "app/SenderController.h"
#include "base/BuildInfo.h"
#include "base/log/Log.h"
#include "base/text/ZorvLanguage.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "ui/controls/Checkbox.h"
#include "ui/controls/Picker.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/TextLabel.h"
#include "ui/window/LanguagePicker.h"
#include "ui/window/LaunchAtLogin.h"
#include "ui/window/PermissionRow.h"

namespace tessary {

namespace {

// Takes the services by value, because the coroutine goes on after its caller has returned. The
// controller is a reference and must outlive the task.
Task<> forgetAndroidPairings(SenderController& controller, ViewServices services) {
  try {
    // The keychain is used on its own queue, so a slow answer does not hold up the caller's. The
    // lambda may refer to services because the coroutine keeps them while it waits.
    co_await runOn(services.keychain.queue(),
                   [&] { AndroidPinnedTLS(services.keychain).clearSavedPins(); });
  } catch (const PairingTransport::Failure&) {
    services.presenter.runAlert(
        {.message = QV("无法重置配对，请稍后重试", "Could not reset pairing. Try again later.")});
    // Leaves the sessions running when the pins could not be cleared, so a failed reset does not
    // interrupt them.
    co_return;
  }
  // Loops over a copy, since disconnecting may change the controller's own list of sessions.
  for (const SessionPtr& session : std::vector(controller.sessions())) {
    if (session->deviceKind() == "Android") controller.disconnect(session);
  }
}

/// Not a member, because the sheet may be gone by the time an alert or the keychain has answered.
void resetAndroidPairing(SenderController& controller, const ViewServices& services) {
  const Alert question{
      .message = QV("取消已保存的安卓信任？", "Forget trusted Android devices?"),
      .informativeText =
          QV("将断开安卓会话，下次连接需要在安卓设备上重新允许。苹果设备的配对不受影响。",
             "Android sessions will disconnect. Approve again on the Android device next time. "
             "Apple device pairing is unchanged."),
      .buttons = {QV("清除安卓配对", "Clear Android pairing"), QV("取消", "Cancel")}};
  // Index 0 is the button that clears the pairing; any other answer leaves everything as it is.
  if (services.presenter.runAlert(question) != 0) return;
  spawn(services.mainQueue, forgetAndroidPairings(controller, services));
}

}  // namespace

SettingsPanel::SettingsPanel(SenderController& controller, PermissionMonitor& permissions,
                             LaunchAtLogin& login, const ViewServices& services, Job onDone)
    : controller_(controller), permissions_(permissions), login_(login), services_(services) {
  follow(controller);
  // Bound and not set once, so the window title follows a change of language too.
  bind([this] { setWindowTitle(QString::fromStdString(title())); });
  auto* language = titled(new TextLabel(TextStyle::body), LanguagePicker::title);
  setLayout(vStack(
      22,
      {
          makeHeader(std::move(onDone)),
          divider(),
          hStack(kDefaultSpacing, {filling(language), new LanguagePicker(210)}),
          divider(),
          link([] { return QV("官网与客户端下载", "Website & client downloads"); },
               opening(BuildInfo::downloadURL)),
          makeLoginSwitch(),
          makeLoginError(),
          titled(new TextLabel(TextStyle::headline), [] { return QV("权限管理", "Permissions"); }),
          vStack(17, {PermissionRow::screenRecording(permissions),
                      PermissionRow::touchControl(permissions)}),
          divider(),
          makeLinks(),
          makeMoreSettings(),
          link([] { return QV("退出 Tessary", "Quit Tessary"); }, services.terminate),
      }));
}

std::string SettingsPanel::title() { return QV("设置", "Settings"); }

QLayout* SettingsPanel::makeHeader(Job onDone) {
  auto* heading = titled(new TextLabel(Theme::font(TextStyle::title2, QFont::Bold)), title);
  // Takes over the callback, which is moved along from the constructor and used nowhere else.
  auto* done = titled(new ZorvPrimaryButton(std::move(onDone)), [] { return QV("完成", "Done"); });
  done->setDefault(true);
  return hStack(kDefaultSpacing, {filling(heading), done});
}

QWidget* SettingsPanel::makeLoginSwitch() {
  auto* toggle = new Checkbox([this](bool isOn) {
    login_.set(isOn);
    // LaunchAtLogin tells nobody of its changes, so the panel refreshes itself. If switching on
    // fails, the box goes back to the item's real state and the error line appears.
    refresh();
  });
  bind([=, this] { toggle->display(QV("登录时启动", "Launch at login"), login_.loginEnabled()); });
  return toggle;
}

QWidget* SettingsPanel::makeLoginError() {
  auto* line = titled(new TextLabel(TextStyle::caption, Ink::red),
                      [this] { return login_.loginError().value_or(""); });
  return presentWhile(line, [this] { return login_.loginError().has_value(); });
}

QLayout* SettingsPanel::makeLinks() {
  return hStack(
      kDefaultSpacing,
      {link([] { return QV("隐私政策", "Privacy policy"); }, opening(BuildInfo::privacyURL)),
       FlexibleSpace(),
       link([] { return QV("开源许可", "Open-source licenses"); }, [this] { openNotices(); }),
       FlexibleSpace(),
       link([] { return QV("连接帮助", "Connection help"); }, opening(BuildInfo::helpURL))});
}

QLayout* SettingsPanel::makeMoreSettings() {
  // Expanding changes just this flag; the group below is built with the sheet and is shown or
  // hidden by the refresh.
  auto* disclosure = new LinkButton(
      [this] {
        isExpanded_ = !isExpanded_;
        refresh();
      },
      TextStyle::body, Ink::primary);
  bind([=, this] {
    // The collapsed arrow points in the reading direction, so it is mirrored for right-to-left
    // layouts.
    const char* collapsed = QGuiApplication::isRightToLeft() ? "chevron.left" : "chevron.right";
    disclosure->setSymbol(isExpanded_ ? "chevron.down" : collapsed, 14);
    disclosure->setTitle(QV("更多设置", "More settings"));
  });
  auto* displays =
      titled(new BorderedButton(ControlSize::regular, [this] { openDisplaySettings(); }),
             [] { return QV("打开显示器设置…", "Display settings…"); });
  // The reset is handed the controller and the services instead of the panel, which may be gone
  // before it ends.
  auto* group =
      boxed(vStack(14,
                   {makePresentationRow(), PermissionRow::wifiDiscovery(permissions_, controller_),
                    link([] { return QV("重置安卓配对…", "Reset Android pairing…"); },
                         [this] { resetAndroidPairing(controller_, services_); }),
                    link([] { return QV("诊断日志", "Diagnostic logs"); },
                         [this] { Log::revealInFinder(services_.workspace, services_.mainQueue); }),
                    displays},
                   {0, 12, 0, 0}));
  return vStack(0, {disclosure, presentWhile(group, [this] { return isExpanded_; })});
}

QLayout* SettingsPanel::makePresentationRow() {
  const auto caption = [] { return QV("显示位置", "Show app in"); };
  // Writes the choice to the controller, and the binding below reads it back from there, so the
  // picker shows what is really in force.
  auto* picker = new Picker([this](std::size_t index) {
    controller_.setPresentation(allCases<AppPresentation>.at(index));
  });
  picker->setFixedWidth(160);
  bind([=, this] {
    picker->displayCases(caption(), controller_.presentation(),
                         [](AppPresentation choice) { return label(choice); });
  });
  return hStack(kDefaultSpacing,
                {filling(titled(new TextLabel(TextStyle::body), caption)), picker});
}

QWidget* SettingsPanel::link(std::function<std::string()> title, Job action) {
  return titled(new LinkButton(std::move(action)), std::move(title));
}

// Keeps the pointer and not a copy of the text, so the address must be a constant such as those of
// BuildInfo. The job also uses the panel and must not outlive it.
Job SettingsPanel::opening(const char* url) const {
  return [this, url] { services_.workspace.openUrl(url); };
}

void SettingsPanel::openNotices() const {
  // Does nothing when the host has no such resource.
  if (const auto notices = services_.host.resource("ThirdPartyNotices.txt")) {
    services_.workspace.openPath(*notices);
  }
}

void SettingsPanel::openDisplaySettings() const {
  // Falls back to the permission monitor's way of opening a pane when the workspace reports that
  // it could not open the display settings.
  if (!services_.workspace.openDisplaySettings()) permissions_.openPrivacyPane("Displays");
}

}  // namespace tessary
