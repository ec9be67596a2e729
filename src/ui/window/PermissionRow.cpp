/*
 * Builds the settings rows for single permissions from a description made of functions and pane
 * names. Each factory supplies its description and the source whose changes refresh the row. While
 * the permission is missing, the row shows a help line and, where a request exists, a button to
 * ask for it; once granted, a green mark takes their place. The link to the system pane stays in
 * both cases.
 */
#include "ui/window/PermissionRow.h"

#include "app/PermissionMonitor.h"
#include "app/SenderController.h"
#include "base/text/ZorvLanguage.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/Symbol.h"
#include "ui/controls/TextLabel.h"
#include "ui/window/PermissionBanner.h"

namespace tessary {

// A template because of the type of source: an observable permission or the whole controller. It
// can be defined here because the factories that use it are here too.
PermissionRow::PermissionRow(const Permission& permission, PermissionMonitor& permissions,
                             const auto& source) {
  follow(source);
  // Holds its own copy of the function. The description is a temporary that ends with the
  // constructor call, so nothing kept by the row may refer to it.
  const auto isMissing = std::not_fn(permission.granted);
  auto* help = titled(new TextLabel(TextStyle::caption, Ink::secondary), permission.help);
  auto* texts = vStack(
      3, {titled(new TextLabel(TextStyle::body), permission.title), presentWhile(help, isMissing)});
  auto* allowed = boxed(hStack(5, {new SymbolView("checkmark.circle.fill", 16, Ink::green),
                                   titled(new TextLabel(TextStyle::callout, Ink::green),
                                          [] { return QV("已允许", "Allowed"); })}));
  auto* row = hStack(10, {new SymbolView(permission.symbol, 24, Ink::primary), filling(texts),
                          presentWhile(allowed, permission.granted)});
  // An empty request would give a button that has nothing to call, so none is made.
  if (permission.request) {
    auto* allow = titled(new BorderedButton(ControlSize::regular, permission.request),
                         [] { return QV("授权…", "Allow…"); });
    row->addWidget(presentWhile(allow, isMissing));
  }
  // Copies the anchor's pointer, which the factories set to string constants. The monitor is held
  // by reference and must outlive the row.
  const auto manage = [&permissions, anchor = permission.anchor] {
    permissions.openPrivacyPane(anchor);
  };
  row->addWidget(titled(new LinkButton(manage), [] { return QV("管理", "Manage"); }));
  setLayout(row);
}

PermissionRow* PermissionRow::screenRecording(PermissionMonitor& permissions) {
  return new PermissionRow({.title = [] { return QV("屏幕录制", "Screen recording"); },
                            .granted = [&] { return permissions.screenRecording.get(); },
                            .help = [] { return QV("读取扩展画面", "Capture the display"); },
                            .symbol = "display",
                            .anchor = kScreenCapturePane,
                            .request = [&] { permissions.requestScreenRecording(); }},
                           permissions, permissions.screenRecording);
}

PermissionRow* PermissionRow::touchControl(PermissionMonitor& permissions) {
  return new PermissionRow(
      {.title = [] { return QV("触控控制", "Touch control"); },
       .granted = [&] { return permissions.accessibility.get(); },
       .help = [] { return QV("需要辅助功能权限", "Requires Accessibility access"); },
       .symbol = "hand.tap",
       .anchor = "Privacy_Accessibility",
       .request = [&] { permissions.requestAccessibility(); }},
      permissions, permissions.accessibility);
}

PermissionRow* PermissionRow::wifiDiscovery(PermissionMonitor& permissions,
                                            const SenderController& controller) {
  // No permission value is read here: access counts as granted while at least one device is
  // discovered, so an empty list shows the help line. That is why the row follows the controller
  // and not the monitor. There is no request either, which leaves the "Manage" link as the way to
  // change it.
  return new PermissionRow(
      {.title = [] { return QV("无线发现", "Wi-Fi discovery"); },
       .granted = [&] { return !controller.devices().discovered.empty(); },
       .help = [] { return QV("USB 连接无需此权限", "Not required for a USB connection"); },
       .symbol = "wifi",
       .anchor = "Privacy_LocalNetwork"},
      permissions, controller);
}

}  // namespace tessary
