#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <string>
#include <vector>

/// Finds and works a view's controls by their accessible names.
namespace tessary::Controls {

/// Lets layouts, zero-delay timers and deferred deletions run.
void settle();

std::string text(QWidget& widget, QAccessible::Text which = QAccessible::Name);
/// The names of everything that shows in this window, without those of its dialogs.
std::vector<std::string> texts(QWidget& root);
/// These throw when no such control shows.
QAbstractButton& button(QWidget& root, const std::string& name);
void press(QWidget& root, const std::string& name);
/// Chooses an option of the picker with this label.
void pick(QWidget& root, const std::string& label, const std::string& option);
/// Sends a key to the widget that has the focus in this window.
void type(QWidget& root, Qt::Key key);

/// Describes every text that is cut off or lacks a glyph, and all widgets that overlap.
std::vector<std::string> layoutFaults(QWidget& root);
/// Saves a picture of the widget if TESSARY_SCREENSHOTS names a folder.
void keepScreenshot(QWidget& widget, const std::string& name);

}  // namespace tessary::Controls
