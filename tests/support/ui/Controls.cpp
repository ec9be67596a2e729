/*
 * Finds widgets by their accessible text, works them, and inspects the layout of what shows.
 * Lookups settle the event loop first, and the actions settle it again afterwards, so a test sees
 * the finished result of each step. All searches go through the same filter for visible widgets of
 * one window.
 */
#include "support/ui/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTextLayout>

#include "ui/controls/StyledButton.h"
#include "ui/controls/TextLabel.h"

namespace tessary::Controls {

namespace {

// A dialog can be a child of the root and still be a window of its own; comparing windows leaves
// its widgets out. The root itself is not in the list.
QWidgetList shownIn(QWidget& root) {
  QWidgetList widgets = root.findChildren<QWidget*>();
  widgets.removeIf(
      [&](QWidget* widget) { return !widget->isVisible() || widget->window() != root.window(); });
  return widgets;
}

// Returns the first match in child order, so with two controls of the same name the later one is
// never reached.
template <class Control>
Control& find(QWidget& root, const std::string& name, QAccessible::Text which) {
  settle();
  for (QWidget* widget : shownIn(root)) {
    auto* control = qobject_cast<Control*>(widget);
    if (control && text(*control, which) == name) return *control;
  }
  throw std::runtime_error("no control is called " + name);
}

// Glyph index 0 is what a font draws for a character that it doesn't have.
bool lacksAGlyph(const QWidget& widget, const QString& title) {
  QTextLayout layout(title, widget.font());
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  return std::ranges::any_of(layout.glyphRuns(),
                             [](const QGlyphRun& run) { return run.glyphIndexes().contains(0); });
}

bool isCutOff(QWidget& widget, const QString& title) {
  const TextBlock whole(widget, title, TextBlock::kAnyNumberOfLines);
  if (const auto* label = dynamic_cast<TextLabel*>(&widget)) {
    // A label wraps, so its height decides: text that needs 40 pixels at the present width is cut
    // off in a label 32 high.
    return label->heightForWidth(widget.width()) > widget.height();
  }
  // Of the box's width, 36 pixels don't count as room for text: at 136 wide, a text of 100 fits
  // and one of 101 is cut off.
  if (qobject_cast<QComboBox*>(&widget)) return whole.naturalSize().width() > widget.width() - 36;
  // What lies in a button's own layout is checked widget by widget instead.
  if (!qobject_cast<QAbstractButton*>(&widget) || widget.layout()) return false;
  if (widget.minimumWidth() == widget.maximumWidth()) return false;  // Only a symbol.
  return widget.sizeHint().width() > widget.width() ||
         whole.heightForWidth(widget.width()) > widget.height();
}

bool sticksOut(const QWidget& widget) {
  const QWidget* parent = widget.parentWidget();
  // Content in a scroll area's viewport may be taller than it, but not wider.
  if (qobject_cast<QScrollArea*>(parent->parentWidget())) return widget.width() > parent->width();
  return !parent->rect().contains(widget.geometry());
}

}  // namespace

void settle() {
  // A layout asks its parent's for room in the next round.
  for (int round = 0; round < 8; ++round) {
    QCoreApplication::processEvents();
    // processEvents() leaves deferred deletions alone when no event loop runs, so they are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

std::string text(QWidget& widget, QAccessible::Text which) {
  return QAccessible::queryAccessibleInterface(&widget)->text(which).toStdString();
}

std::vector<std::string> texts(QWidget& root) {
  settle();
  std::vector<std::string> names;
  for (QWidget* widget : shownIn(root)) {
    if (std::string name = text(*widget); !name.empty()) names.push_back(std::move(name));
  }
  return names;
}

QAbstractButton& button(QWidget& root, const std::string& name) {
  return find<QAbstractButton>(root, name, QAccessible::Name);
}

void press(QWidget& root, const std::string& name) {
  QAbstractButton& found = button(root, name);
  // click() on a disabled button does nothing, which would let a test go on as if it had worked.
  if (!found.isEnabled()) throw std::runtime_error(name + " is disabled");
  // As assistive technology does it, but without the pause of its click.
  found.isCheckable() ? found.toggle() : found.click();
  settle();
}

// The label is matched against the picker's accessible description, not its name. Picking the
// option that is already current changes no index, so it sets off no change signal.
void pick(QWidget& root, const std::string& label, const std::string& option) {
  auto& picker = find<QComboBox>(root, label, QAccessible::Description);
  const int index = picker.findText(QString::fromStdString(option));
  if (index < 0) throw std::runtime_error("no option is called " + option);
  picker.setCurrentIndex(index);
  settle();
}

void type(QWidget& root, Qt::Key key) {
  settle();
  QWidget* focused = root.focusWidget() ? root.focusWidget() : &root;
  for (const auto step : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent event(step, key, Qt::NoModifier);
    // Sent straight to the widget, so the window need not be the active one.
    QCoreApplication::sendEvent(focused, &event);
  }
  settle();
}

std::vector<std::string> layoutFaults(QWidget& root) {
  settle();
  std::vector<std::string> faults;
  const QWidgetList widgets = shownIn(root);
  for (QWidget* widget : widgets) {
    const std::string name = text(*widget);
    const QString title = QString::fromStdString(name);
    if (lacksAGlyph(*widget, title)) faults.push_back("lacks a glyph: " + name);
    if (isCutOff(*widget, title) || sticksOut(*widget)) faults.push_back("cut off: " + name);
    for (QWidget* other : widgets) {
      // Comparing the addresses reports each pair once and never a widget with itself. Geometries
      // are relative to the parent, so only siblings can be compared.
      if (other < widget && other->parent() == widget->parent() &&
          other->geometry().intersects(widget->geometry())) {
        faults.push_back("overlap: " + name + " and " + text(*other));
      }
    }
  }
  return faults;
}

void keepScreenshot(QWidget& widget, const std::string& name) {
  const QString folder = qEnvironmentVariable("TESSARY_SCREENSHOTS");
  if (!folder.isEmpty()) widget.grab().save(folder + "/" + QString::fromStdString(name) + ".png");
}

}  // namespace tessary::Controls
