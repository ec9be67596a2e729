#pragma once

#include <QWidget>

#include "ui/controls/Theme.h"

namespace tessary {

/// One of the drawings in resources/symbols, by its name there, as a square of `size` pixels.
QPixmap symbolPixmap(const QString& name, int size, const QColor& color);
/// The same shape in one colour.
QPixmap tinted(QPixmap shape, const QColor& color);
/// Fills a square with a symbol, at the resolution of what is painted on.
void drawSymbol(QPainter& painter, const QString& name, const QRect& square, const QColor& color);

/// A symbol that only decorates.
class SymbolView final : public QWidget {
 public:
  SymbolView(QString name, int size, Ink ink);

 private:
  void paintEvent(QPaintEvent* event) override;

  QString name_;
  Ink ink_;
};

}  // namespace tessary
