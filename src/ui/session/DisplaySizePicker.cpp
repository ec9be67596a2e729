/*
 * Builds a column of radio buttons and fills them from the session's outcomes. A button stands for
 * a position in that list, not for a certain size, so its texts and its choice are looked up by
 * index each time. A choice goes to the session first, and the buttons then show the size that the
 * session holds, whatever was pressed.
 */
#include "ui/session/DisplaySizePicker.h"

#include <QPainter>
#include <QRadioButton>

#include "ui/controls/Stack.h"
#include "ui/controls/TextLabel.h"

namespace tessary {

namespace {

/// A radio button whose text is its layout.
class SizeOption final : public QRadioButton {
 public:
  static constexpr QMargins kPadding{28, 2, 4, 2};

  QSize sizeHint() const override { return layout()->sizeHint(); }

 private:
  // The visible text belongs to child labels, so the whole rectangle has to take clicks, not just
  // the area Qt reckons for a button's own text.
  bool hitButton(const QPoint& point) const override { return rect().contains(point); }

  void paintEvent(QPaintEvent* /*event*/) override {
    const QRectF circle(4, 4, 16, 16);
    QPainter painter(this);
    if (isChecked()) {
      Theme::drawBox(painter, circle, 8, Theme::color(Ink::blue));
      Theme::drawBox(painter, circle.adjusted(5, 5, -5, -5), 3, Qt::white);
    } else {
      Theme::drawBox(painter, circle, 8, Theme::color(Ink::control),
                     Theme::color(Ink::secondary, 0.7));
    }
    Theme::drawFocusRing(painter, *this, 6);
  }
};

}  // namespace

DisplaySizePicker::DisplaySizePicker(SessionPtr session) : session_(std::move(session)) {
  follow(session_->displaySize);
  follow(session_->displaySizeOutcomes);
  setLayoutDirection(Qt::LeftToRight);
  setAccessibleName("Display size");
  auto* heading = new TextLabel(TextStyle::headline);
  heading->setText(accessibleName());
  auto* options = vStack(4, {});
  // There are as many buttons as there are sizes at all, because the outcomes may change in number
  // while the buttons stay.
  for (std::size_t index = 0; index < allCases<DisplaySize>.size(); ++index) {
    options->addWidget(makeOption(index));
  }
  setLayout(vStack(10, {heading, options}, padding(14)));
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

std::string DisplaySizePicker::caption(const DisplaySizeOutcome& outcome,
                                       const std::vector<DisplaySizeOutcome>& all) {
  const auto standard = std::ranges::find(all, DisplaySize::default_, &DisplaySizeOutcome::choice);
  // If Default and another choice give equal desktops, only the other one gets the suffix. Without
  // a Default in the list, no caption gets it.
  const bool isSame = outcome.choice != DisplaySize::default_ && standard != all.end() &&
                      standard->desktop == outcome.desktop;
  return outcome.caption() + (isSame ? " (same as Default)" : "");
}

QWidget* DisplaySizePicker::makeOption(std::size_t index) {
  auto* name = new TextLabel(TextStyle::body, Ink::primary, 1);
  auto* details = new TextLabel(TextStyle::caption, Ink::secondary, 1);
  auto* option = new SizeOption;
  option->setLayout(vStack(1, {name, details}, SizeOption::kPadding));
  // Assistive technology toggles without a click, and a click on the selection toggles nothing.
  for (const auto signal : {&QAbstractButton::toggled, &QAbstractButton::clicked}) {
    connect(option, signal, this, [this, index](bool isOn) {
      if (isOn) choose(index);
    });
  }
  bind([=, this] {
    const auto& outcomes = session_->displaySizeOutcomes.get();
    // A button past the end of the list keeps its old texts, and the condition given to
    // presentWhile() below is then false.
    if (index >= outcomes.size()) return;
    name->setTitle(std::string(title(outcomes[index].choice)));
    details->setTitle(caption(outcomes[index], outcomes));
    option->setText(name->text());
    option->setAccessibleDescription(details->text());
    // Without the blocker, setChecked() would emit toggled, and choose() would run as if the user
    // had picked this size.
    const QSignalBlocker quiet(option);
    option->setChecked(outcomes[index].choice == session_->displaySize.get());
  });
  return presentWhile(option, [=, this] { return index < session_->displaySizeOutcomes->size(); });
}

void DisplaySizePicker::choose(std::size_t index) {
  const auto& outcomes = session_->displaySizeOutcomes.get();
  if (index < outcomes.size()) session_->setDisplaySize(outcomes[index].choice);
  refresh();  // The session may have ignored the choice.
}

void DisplaySizePicker::showEvent(QShowEvent* /*event*/) { session_->refreshDisplaySize(); }

}  // namespace tessary
