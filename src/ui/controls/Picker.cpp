/*
 * A combo box that paints itself and tells the user's choices from the program's updates.
 * `display` raises `isDisplaying_` while it changes the items and the selection, and the handler
 * connected in the constructor stays silent as long as the flag is up.
 */
#include "ui/controls/Picker.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <QStyle>
#include <QWheelEvent>

#include "ui/controls/Symbol.h"
#include "ui/controls/TextBlock.h"

namespace tessary {

Picker::Picker(std::function<void(std::size_t)> onChoice) {
  setAttribute(Qt::WA_Hover);
  // Focus comes by Tab or click but not by the wheel, which may be meant for the page.
  setFocusPolicy(Qt::StrongFocus);
  setMaxVisibleItems(20);
  connect(this, &QComboBox::currentIndexChanged, this,
          [this, onChoice = std::move(onChoice)](int index) {
            if (!isDisplaying_) onChoice(static_cast<std::size_t>(index));
          });
}

void Picker::display(const std::string& label, const std::vector<std::string>& options,
                     std::size_t selection) {
  // Qt announces an index change for the first item added to an empty box as well as for
  // `setCurrentIndex`, so the flag covers both.
  const QScopedValueRollback displaying(isDisplaying_, true);
  if (const QString name = QString::fromStdString(label); name != accessibleName()) {
    setAccessibleName(name);
    // AT-SPI is given the selection in place of the name.
    setAccessibleDescription(name);
  }
  // Existing items are renamed in place, which keeps the current index when the language changes.
  // None is removed, so this relies on the number of options staying the same.
  for (int index = 0; const std::string& option : options) {
    if (index == count()) addItem({});
    setItemText(index++, QString::fromStdString(option));
  }
  setCurrentIndex(static_cast<int>(selection));
}

void Picker::paintEvent(QPaintEvent* /*event*/) {
  constexpr double kRadius = 7;
  QPainter painter(this);
  Theme::drawBox(painter, rect(), kRadius, Theme::color(Ink::control),
                 underMouse() ? Theme::color(Ink::secondary, 0.6) : Theme::color(Ink::separator));
  Theme::drawFocusRing(painter, *this, kRadius);
  // Flips a part for right-to-left layouts: at a width of 160 the chevron moves from x 137 to x 9.
  // The text ends 26 before the edge to stay clear of it.
  const auto mirrored = [this](const QRect& part) {
    return QStyle::visualRect(layoutDirection(), rect(), part);
  };
  drawSymbol(painter, "chevron.down", mirrored({width() - 23, height() / 2 - 7, 14, 14}),
             Theme::color(Ink::secondary));
  painter.setPen(Theme::color(Ink::primary));
  TextBlock(*this, currentText(), 1)
      .draw(painter, mirrored(rect().adjusted(10, 0, -26, 0)), Qt::AlignLeading);
}

// Scrolling the page past a picker must not change a setting.
void Picker::wheelEvent(QWheelEvent* event) { event->ignore(); }

}  // namespace tessary
