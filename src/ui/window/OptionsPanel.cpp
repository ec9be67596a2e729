/*
 * Shows the mode and quality of the focused device, or a hint while there is none to show. A first
 * binding copies the focused entry into the panel, and the controls then read and write that
 * entry's options through the controller. Choosing an option calls setOptions at once, whereas the
 * apply button asks first and then calls applyOptions.
 */
#include "ui/window/OptionsPanel.h"

#include <QGridLayout>
#include <QPainter>

#include "app/Presenter.h"
#include "base/text/ZorvLanguage.h"
#include "ui/controls/Picker.h"
#include "ui/controls/Stack.h"
#include "ui/controls/TextLabel.h"
#include "ui/window/DesktopModeButton.h"
#include "ui/window/DeviceRow.h"

namespace tessary {

namespace {

constexpr int kMinHeight = 320;

// The shared background behind the two mode buttons.
class ModeSwitch final : public QWidget {
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    Theme::drawBox(painter, rect(), 10, Theme::color(Ink::secondary, 0.09));
  }
};

std::string qualityTitle() { return QV("画面质量", "Picture quality"); }

}  // namespace

OptionsPanel::OptionsPanel(SenderController& controller, const DeviceSelection& selection,
                           Presenter& presenter)
    : controller_(controller), selection_(selection), presenter_(presenter) {
  // Makes the panel follow the selection, which also passes on the controller's changes.
  follow(selection);
  // Comes before the bindings that read these two members. When the focus is lost, entry_ keeps
  // the last device, so the hidden controls still have an entry to read.
  bind([this] {
    const auto focused = selection_.focusedEntry();
    hasEntry_ = focused.has_value();
    if (focused) entry_ = *focused;
  });
  auto* hint = titled(new TextLabel(TextStyle::body, Ink::secondary), [] {
    return QV("点击设备名称查看独立设置", "Click a device name to configure it");
  });
  auto* column =
      vStack(0,
             {presentWhile(hint, [this] { return !hasEntry_; }),
              presentWhile(makeOptions(), [this] { return hasEntry_; }), FlexibleSpace()},
             padding(24));
  // As a strut and not as a minimum height, which would also let the content be squeezed to it.
  auto* frame = hStack(0, {column});
  frame->addStrut(kMinHeight);
  setLayout(frame);
}

// The panel takes 45 percent of the width less 80, within limits: a window of 1000 gives 414, one
// of 800 gives 360 instead of 324, and one of 1200 gives 460 instead of 504.
int OptionsPanel::widthIn(int windowWidth) {
  return std::clamp(qRound((windowWidth - 80) * 0.45), 360, 460);
}

QWidget* OptionsPanel::makeOptions() {
  auto* title = titled(new TextLabel(Theme::font(TextStyle::title3, QFont::Bold), Ink::primary, 3),
                       [this] { return entry_.name + QV(" 的设置", " settings"); });
  auto* scope = titled(new TextLabel(TextStyle::callout, Ink::secondary),
                       [] { return QV("仅应用于此设备", "Only applies to this device"); });
  auto* apply = titled(new BorderedButton(ControlSize::regular, [this] { confirmAndApply(); }), [] {
    return QV("应用到此设备（重新连接）", "Apply to this device (reconnect)");
  });
  auto* form = new QGridLayout;
  form->setHorizontalSpacing(12);
  // The column of the controls takes the spare width; the captions keep their own.
  form->setColumnStretch(1, 1);
  form->addWidget(
      titled(new TextLabel(TextStyle::callout), [] { return QV("显示模式", "Display mode"); }), 0,
      0);
  form->addWidget(makeModeSwitch(), 0, 1);
  form->addWidget(titled(new TextLabel(TextStyle::callout), qualityTitle), 1, 0);
  form->addWidget(makeQualityPicker(), 1, 1);
  // The apply button is shown just while the device has a session that has not failed, since
  // otherwise there is nothing to reconnect.
  return boxed(vStack(
      20, {title, scope, form, presentWhile(apply, [this] { return selection_.isLive(entry_); })}));
}

QWidget* OptionsPanel::makeModeSwitch() {
  auto* modes = new ModeSwitch;
  modes->setLayout(hStack(0, {filling(makeModeButton(CaptureMode::extend)),
                              filling(makeModeButton(CaptureMode::mirror))}));
  return modes;
}

// Passes the mode alone and no quality. Which button looks selected is read from the controller's
// options and not from the click, so it also follows changes made elsewhere.
QWidget* OptionsPanel::makeModeButton(CaptureMode mode) {
  auto* button =
      new DesktopModeButton([this, mode] { controller_.setOptions(entry_, mode, std::nullopt); });
  bind([=, this] { button->setSelected(controller_.options(entry_).mode == mode); });
  return titled(button, [mode] { return modeTitle(mode); });
}

QWidget* OptionsPanel::makeQualityPicker() {
  auto* picker = new Picker([this](std::size_t index) {
    // The index counts in the order of allCases, and at() throws if it is out of range.
    controller_.setOptions(entry_, std::nullopt, allCases<StreamQuality>.at(index));
  });
  bind([=, this] {
    picker->displayCases(qualityTitle(), controller_.options(entry_).quality,
                         [](StreamQuality quality) { return ZorvText(label(quality)); });
  });
  return picker;
}

void OptionsPanel::confirmAndApply() {
  // Copied because the focus may move to another device while the alert is open; the answer must
  // apply to the device that was asked about.
  const DeviceEntry entry = entry_;
  const Alert question{
      .message = QV("重新连接此设备？", "Reconnect this device?"),
      .informativeText = QV("只中断此设备，其他设备继续投屏。",
                            "Only this device reconnects. Other sessions keep streaming."),
      .buttons = {QV("重新连接", "Reconnect"), QV("取消", "Cancel")}};
  // The answer is the index of the button, so 0 is "Reconnect" and "Cancel" changes nothing.
  if (presenter_.runAlert(question) == 0) controller_.applyOptions(entry);
}

void OptionsPanel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Theme::drawBox(painter, rect(), 14, Theme::color(Ink::panel));
}

}  // namespace tessary
