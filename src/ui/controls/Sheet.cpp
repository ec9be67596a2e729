/*
 * Puts content into a scrolling page inside a dialog and keeps the dialog's height in step with
 * it. The constructor fixes the width before the first `fit`, which derives the height from it.
 * Later changes arrive through the event filter on `page_`.
 */
#include "ui/controls/Sheet.h"

#include <QEvent>
#include <QPushButton>
#include <QScreen>

#include "ui/controls/Stack.h"

namespace tessary {

namespace {
/// For the title bar and the frame.
constexpr int kScreenMargin = 48;
}  // namespace

Sheet::Sheet(QWidget& parent, int width, QWidget* content)
    : QDialog(&parent), page_(boxed(vStack(0, {content}, padding(28)))) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(content->windowTitle());
  connect(content, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
  // A modal dialog would otherwise block its window's shortcuts.
  addActions(parent.window()->actions());

  setLayout(vStack(0, {scrolling(page_)}));
  // The controls must already be in the dialog, since Qt orders Tab stops within one window.
  orderTabStops(*this);
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (!button->isDefault()) continue;
    button->setDefault(true);  // Only now can it tell the dialog.
    button->setFocus();
  }
  setFixedWidth(width);
  fit();
  page_->installEventFilter(this);
}

bool Sheet::eventFilter(QObject* watched, QEvent* event) {
  // The scroll area keeps the page's layout changes from reaching the dialog's own layout, so they
  // are caught here. The event is still passed on.
  if (watched == page_ && event->type() == QEvent::LayoutRequest) fit();
  return QDialog::eventFilter(watched, event);
}

void Sheet::fit() {
  const QRect room = screen()->availableGeometry();
  // With 1080 of height available the sheet stops at 1032, and the page scrolls beyond that.
  setFixedHeight(std::min(page_->heightForWidth(width()), room.height() - kScreenMargin));
  // A sheet that grows while open is moved up by what sticks out below.
  const int overhang = frameGeometry().bottom() - room.bottom();
  if (isVisible() && overhang > 0) move(x(), y() - overhang);
}

}  // namespace tessary
