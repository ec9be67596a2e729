#pragma once

#include <QBoxLayout>
#include <QWidget>
#include <initializer_list>
#include <variant>

namespace tessary {

/// Stands in a stack for as much room as is left.
struct FlexibleSpace {};

/// A widget, a nested stack or a space.
struct StackItem {
  // NOLINTBEGIN(google-explicit-constructor): so that a stack reads as a list.
  StackItem(QWidget* widget, Qt::Alignment aligned = {}) : content(widget), alignment(aligned) {}
  StackItem(QLayout* layout, Qt::Alignment aligned = {}) : content(layout), alignment(aligned) {}
  StackItem(FlexibleSpace space) : content(space), stretch(1) {}
  // NOLINTEND(google-explicit-constructor)

  std::variant<QWidget*, QLayout*, FlexibleSpace> content;
  Qt::Alignment alignment;
  int stretch = 0;
};

inline constexpr int kDefaultSpacing = 8;

/// The item takes the room that the others leave.
StackItem filling(StackItem item);

// What is put into a stack belongs to the widget that the outermost stack is set on.
QBoxLayout* hStack(int spacing, std::initializer_list<StackItem> items, QMargins padding = {});
QBoxLayout* vStack(int spacing, std::initializer_list<StackItem> items, QMargins padding = {});

constexpr QMargins padding(int horizontal, int vertical) {
  return {horizontal, vertical, horizontal, vertical};
}
constexpr QMargins padding(int all) { return padding(all, all); }

/// A stack as one widget, which can be hidden or given a size.
QWidget* boxed(QLayout* stack);
QWidget* divider();
/// Scrolls `content` up and down when it does not fit.
QWidget* scrolling(QWidget* content);

/// Makes the Tab key go through the controls below `root` in the order of their stacks.
void orderTabStops(QWidget& root);

}  // namespace tessary
