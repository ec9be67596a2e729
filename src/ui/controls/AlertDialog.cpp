/*
 * Lays out an alert as an icon beside its texts with a row of buttons below, and fixes the window
 * at the size this needs. The constructor hands the titles to `makeButtons`, which also sets the
 * starting `answer_`. Pressing a button stores its index there and then accepts.
 */
#include "ui/controls/AlertDialog.h"

#include <QApplication>

#include "base/text/ZorvLanguage.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/TextLabel.h"

namespace tessary {

namespace {

constexpr int kWidth = 460;
constexpr int kIconSize = 56;
constexpr int kMinButtonWidth = 88;
constexpr int kMaxMessageLines = 4;

QWidget* applicationIcon() {
  auto* icon = new QLabel;
  icon->setPixmap(QApplication::windowIcon().pixmap(kIconSize));
  return icon;
}

}  // namespace

AlertDialog::AlertDialog(const Alert& alert, QWidget* parent, Role role) : QDialog(parent) {
  setWindowTitle(QString::fromStdString(ZorvLanguage::shared().brandName()));
  setAccessibleName(QString::fromStdString(alert.message));
  setAccessibleDescription(QString::fromStdString(alert.informativeText));

  auto* message =
      new TextLabel(Theme::font(TextStyle::title3, QFont::Bold), Ink::primary, kMaxMessageLines);
  message->setTitle(alert.message);
  auto* texts = vStack(kDefaultSpacing, {message});
  if (!alert.informativeText.empty()) {
    auto* details = new TextLabel(TextStyle::body, Ink::secondary);
    details->setTitle(alert.informativeText);
    texts->addWidget(details);
  }
  auto* buttons =
      makeButtons(alert.buttons.empty() ? std::vector{QV("好", "OK")} : alert.buttons, role);
  setLayout(vStack(22, {hStack(16, {{applicationIcon(), Qt::AlignTop}, filling(texts)}), buttons},
                   padding(24)));
  // Long button titles can need more than 460. The height comes second, because it depends on how
  // the texts wrap at the final width.
  const int width = std::max(kWidth, layout()->minimumSize().width());
  setFixedSize(width, heightForWidth(width));
}

QLayout* AlertDialog::makeButtons(const std::vector<std::string>& titles, Role role) {
  // Escape rejects the dialog without touching this, so it counts as the last button. `titles`
  // must not be empty, or the index would wrap around; the constructor passes a single OK in that
  // case.
  answer_ = titles.size() - 1;
  const std::size_t defaultIndex = role == Role::standard ? 0 : answer_;
  auto* row = hStack(10, {FlexibleSpace()});
  // Added last to first behind the space, so that {Delete, Cancel} reads Cancel, Delete. Testing
  // before the decrement lets the unsigned index stop after 0.
  for (std::size_t index = titles.size(); index-- > 0;) {
    const auto choose = [this, index] {
      answer_ = index;
      accept();
    };
    StyledButton* button = nullptr;
    if (index == 0 && role == Role::standard) {
      button = new ZorvPrimaryButton(choose);
    } else {
      button = new BorderedButton(ControlSize::large, choose, index == 0 ? Ink::red : Ink::primary);
    }
    button->setTitle(titles[index]);
    // Must precede `setDefault`, which looks for the dialog among the button's parents.
    button->setParent(this);
    button->setMinimumWidth(std::max(kMinButtonWidth, button->sizeHint().width()));
    row->addWidget(button);
    if (index == defaultIndex) {
      button->setDefault(true);
      button->setFocus();
    }
  }
  return row;
}

}  // namespace tessary
