/*
 * Builds a footer whose two session buttons follow the device selection and move between one row
 * and a line of their own above it. The constructor puts help link, buttons and note in a row
 * inside a column, and the button makers bind titles and enabled states to the selection. Resize
 * and layout events lead to arrange(), which moves the box with the buttons from one layout to the
 * other.
 */
#include "ui/window/WindowFooter.h"

#include <QEvent>

#include "base/BuildInfo.h"
#include "base/text/ZorvLanguage.h"
#include "platform/Workspace.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/TextLabel.h"
#include "ui/window/DeviceSelection.h"

namespace tessary {

namespace {

constexpr QMargins kPadding = padding(28, 20);
constexpr int kSpacing = 20;

class DesktopSessionButton final : public StyledButton {
 public:
  DesktopSessionButton(bool destructive, Job action)
      : StyledButton({.font = Theme::font(15, QFont::DemiBold),
                      .padding = {8, 3},
                      .minHeight = 48,
                      .radius = 12,
                      .fixedWidth = 242},
                     std::move(action)),
        destructive_(destructive) {}

 private:
  Colors colors() const override {
    // A disabled destructive button falls back to the prominent colors, so red shows only while
    // there is a session to end.
    if (!destructive_ || !isEnabled()) return prominentColors();
    return {Theme::color(Ink::red), Theme::color(Ink::red, 0.035), Theme::color(Ink::red)};
  }

  bool destructive_;
};

}  // namespace

WindowFooter::WindowFooter(DeviceSelection& selection, Workspace& workspace, Job onConnect)
    : selection_(selection) {
  follow(selection);
  auto* help = new LinkButton([&workspace] { workspace.openUrl(BuildInfo::helpURL); },
                              TextStyle::callout, Ink::secondary);
  help->setSymbol("questionmark.circle", 16);
  connectionHelp_ = titled(help, [] { return QV("查看连接帮助", "Connection help"); });
  sessionActions_ =
      boxed(hStack(16, {makeConnectButton(std::move(onConnect)), makeDisconnectButton()}));
  note_ = titled(new TextLabel(TextStyle::callout, Ink::secondary, 1),
                 [] { return QV("Mac 配套端免费", "Free Mac companion"); });
  row_ = hStack(0, {connectionHelp_, FlexibleSpace(), sessionActions_, FlexibleSpace(), note_});
  column_ = vStack(12, {row_}, kPadding);
  setLayout(column_);
}

QWidget* WindowFooter::makeConnectButton(Job onConnect) {
  auto* button = new DesktopSessionButton(/*destructive=*/false, std::move(onConnect));
  button->setObjectName("desktop-connect");
  bind([=, this] {
    const bool isEmpty = selection_.selectedIDs().empty();
    const std::size_t pending = selection_.pendingCount();
    button->setTitle(
        isEmpty ? QV("连接所选设备", "Connect selected devices")
                : QV("连接未连接设备（{}）", "Connect selected ({})", std::to_string(pending)));
    // With nothing selected the button stays enabled under its plain title; with a selection it
    // goes dead once nothing in it is pending.
    button->setEnabled(isEmpty || pending > 0);
  });
  return button;
}

QWidget* WindowFooter::makeDisconnectButton() {
  auto* button =
      new DesktopSessionButton(/*destructive=*/true, [this] { selection_.disconnectSelected(); });
  button->setObjectName("desktop-disconnect");
  bind([=, this] {
    // Three selected with one pending gives two; the subtraction is unsigned, so pendingCount()
    // must not exceed the selected entries.
    const std::size_t live = selection_.selectedEntries().size() - selection_.pendingCount();
    button->setTitle(QV("断开已连接设备（{}）", "Disconnect selected ({})", std::to_string(live)));
    button->setEnabled(selection_.hasSelectedSession());
  });
  return button;
}

bool WindowFooter::event(QEvent* event) {
  // A new title changes the size hints without a resize, so layout requests have to count as well.
  if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) arrange();
  return LiveView::event(event);
}

void WindowFooter::arrange() {
  int needed = kPadding.left() + 4 * kSpacing + kPadding.right();
  for (const QWidget* part : {connectionHelp_, sessionActions_, note_}) {
    needed += part->sizeHint().width();
  }
  const bool fits = needed <= width();
  // Moving the buttons asks for another layout, which comes back here; this return ends that
  // round.
  if (fits == (row_->indexOf(sessionActions_) >= 0)) return;
  if (fits) {
    column_->removeWidget(sessionActions_);
    // Index 2 lies between the two flexible spaces, which keeps the buttons centred.
    row_->insertWidget(2, sessionActions_);
  } else {
    row_->removeWidget(sessionActions_);
    column_->insertWidget(0, sessionActions_, 0, Qt::AlignHCenter);
  }
}

}  // namespace tessary
