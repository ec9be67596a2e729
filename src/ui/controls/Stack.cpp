/*
 * Builds box layouts from lists of items, wraps them as widgets or scroll areas, and derives the
 * Tab order from the result. `hStack` and `vStack` differ in the layout they hand to `fill`.
 * `orderTabStops` walks the finished tree through two mutually recursive overloads, one for
 * layouts and one for widgets.
 */
#include "ui/controls/Stack.h"

#include <QPainter>
#include <QScrollArea>

#include "ui/controls/Theme.h"

namespace tessary {

namespace {

class Divider final : public QWidget {
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter(this).fillRect(rect(), Theme::color(Ink::separator));
  }
};

QBoxLayout* fill(QBoxLayout* stack, int spacing, std::initializer_list<StackItem> items,
                 QMargins padding) {
  stack->setSpacing(spacing);
  stack->setContentsMargins(padding);
  for (const StackItem& item : items) {
    if (const auto* widget = std::get_if<QWidget*>(&item.content)) {
      stack->addWidget(*widget, item.stretch, item.alignment);
    } else if (const auto* layout = std::get_if<QLayout*>(&item.content)) {
      // `addLayout` takes no alignment, and `setAlignment` finds the layout only once it is in the
      // stack.
      stack->addLayout(*layout, item.stretch);
      stack->setAlignment(*layout, item.alignment);
    } else {
      stack->addStretch(item.stretch);
    }
  }
  return stack;
}

void collectTabStops(QWidget& widget, QWidgetList& stops);

void collectTabStops(const QLayout& layout, QWidgetList& stops) {
  for (int index = 0; index < layout.count(); ++index) {
    QLayoutItem* item = layout.itemAt(index);
    if (item->widget()) collectTabStops(*item->widget(), stops);
    if (item->layout()) collectTabStops(*item->layout(), stops);
  }
}

void collectTabStops(QWidget& widget, QWidgetList& stops) {
  // Tested first, because the content of a scroll area hangs below its viewport and not in a
  // layout. The area must have a content widget.
  if (const auto* area = qobject_cast<QScrollArea*>(&widget)) {
    collectTabStops(*area->widget(), stops);
  } else if ((widget.focusPolicy() & Qt::TabFocus) != 0) {
    stops.append(&widget);
  } else if (widget.layout()) {
    collectTabStops(*widget.layout(), stops);
  }
}

}  // namespace

StackItem filling(StackItem item) {
  item.stretch = 1;
  return item;
}

QBoxLayout* hStack(int spacing, std::initializer_list<StackItem> items, QMargins padding) {
  return fill(new QHBoxLayout, spacing, items, padding);
}

QBoxLayout* vStack(int spacing, std::initializer_list<StackItem> items, QMargins padding) {
  return fill(new QVBoxLayout, spacing, items, padding);
}

QWidget* boxed(QLayout* stack) {
  auto* box = new QWidget;
  box->setLayout(stack);
  return box;
}

QWidget* divider() {
  auto* line = new Divider;
  line->setFixedHeight(1);
  return line;
}

QWidget* scrolling(QWidget* content) {
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  // Otherwise the area itself would be a Tab stop.
  area->setFocusPolicy(Qt::NoFocus);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The content takes the width of the viewport, so its texts wrap instead of running out of sight
  // sideways.
  area->setWidgetResizable(true);
  area->setWidget(content);
  return area;
}

void orderTabStops(QWidget& root) {
  QWidgetList stops;
  collectTabStops(root, stops);
  // Links neighbours from front to back, as Qt requires: A, B, C becomes A to B, then B to C.
  // Fewer than two stops need no link.
  for (qsizetype next = 1; next < stops.size(); ++next) {
    QWidget::setTabOrder(stops[next - 1], stops[next]);
  }
}

}  // namespace tessary
