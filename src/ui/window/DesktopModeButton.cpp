/*
 * Draws a mode button that stands out while selected, and describes it to assistive technology as
 * a checkable button. Only setSelected() changes the selection; the accessible object keeps no
 * copy and asks the button each time.
 */
#include "ui/window/DesktopModeButton.h"

#include <QAccessibleWidget>

#include "base/text/ZorvLanguage.h"

namespace tessary {

namespace {

constexpr int kFontSize = 14;

/// A plain button has no value, and a checkable one would be switched off by a second press.
class AccessibleModeButton final : public QAccessibleWidget {
 public:
  static QAccessibleInterface* make(const QString& /*className*/, QObject* object) {
    auto* button = dynamic_cast<DesktopModeButton*>(object);
    // Qt offers the factory objects of other classes too; null leaves those to other factories.
    return button ? new AccessibleModeButton(*button) : nullptr;
  }

  QString text(QAccessible::Text which) const override {
    if (which != QAccessible::Value) return QAccessibleWidget::text(which);
    return button_.selected() ? QString::fromStdString(QV("已选中", "Selected")) : QString();
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = true;
    state.checked = button_.selected();
    return state;
  }

  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }

  void doAction(const QString& name) override {
    if (name == pressAction()) {
      button_.click();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  explicit AccessibleModeButton(DesktopModeButton& button)
      : QAccessibleWidget(&button, QAccessible::Button), button_(button) {}

  DesktopModeButton& button_;
};

}  // namespace

DesktopModeButton::DesktopModeButton(Job action)
    : StyledButton({.font = Theme::font(kFontSize), .minHeight = 36, .radius = 10},
                   std::move(action)) {
  // Each button runs this, but Qt keeps the same factory only once.
  QAccessible::installFactory(&AccessibleModeButton::make);
  // The text's width is ignored, so the wider DemiBold font of a selected button does not shift
  // the layout.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void DesktopModeButton::setSelected(bool selected) {
  if (std::exchange(selected_, selected) == selected) return;
  setFont(Theme::font(kFontSize, selected ? QFont::DemiBold : QFont::Normal));
  // This tells which state changed, not its new value, so `checked` is set for a deselected button
  // as well.
  QAccessible::State changed;
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

StyledButton::Colors DesktopModeButton::colors() const {
  return selected_ ? prominentColors() : Colors{Theme::color(Ink::primary)};
}

}  // namespace tessary
