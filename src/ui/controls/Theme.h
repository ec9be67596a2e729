#pragma once

#include <QColor>
#include <QFont>

class QPainter;
class QPalette;
class QRectF;
class QWidget;

namespace tessary {

enum class ColorScheme { light, dark };

/// A colour by its meaning; the scheme decides its value.
enum class Ink {
  primary,
  secondary,
  window,
  surface,
  panel,
  control,
  separator,
  blue,
  link,
  green,
  orange,
  red,
};

enum class TextStyle { title, title2, title3, headline, body, callout, caption };

/// The colours and fonts of the views. Main thread.
namespace Theme {

QPalette palette(ColorScheme scheme);
/// That of the application's palette.
ColorScheme colorScheme();
QColor color(Ink ink, double opacity = 1);

// These leave the family to the application's font, which follows the language.
QFont font(int size, QFont::Weight weight = QFont::Normal);
QFont font(TextStyle style);
QFont font(TextStyle style, QFont::Weight weight);

/// The outline is one point wide and lies inside `rect`.
void drawBox(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
             const QColor& outline = Qt::transparent);
/// Draws nothing unless the user has reached the widget with the keyboard.
void drawFocusRing(QPainter& painter, const QWidget& widget, double radius);

}  // namespace Theme

}  // namespace tessary
