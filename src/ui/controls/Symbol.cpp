/*
 * Renders a named SVG resource and keeps the result in the global QPixmapCache, keyed by name,
 * pixel size and colour. A symbol is first drawn in its own colours, then recoloured through its
 * alpha by tinted(). drawSymbol() picks the pixel size for the device, and SymbolView paints
 * through it with the theme's current colour.
 */
#include "ui/controls/Symbol.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace tessary {

QPixmap symbolPixmap(const QString& name, int size, const QColor& color) {
  const QString key = QString("symbol %1 %2 %3").arg(name).arg(size).arg(color.rgba());
  QPixmap pixmap;
  if (QPixmapCache::find(key, &pixmap)) return pixmap;
  pixmap = QPixmap(size, size);
  pixmap.fill(Qt::transparent);
  {
    // The inner scope ends this painter before the pixmap is handed on and painted again by
    // tinted().
    QPainter painter(&pixmap);
    QSvgRenderer(":/symbols/" + name + ".svg").render(&painter);
  }
  pixmap = tinted(pixmap, color);
  QPixmapCache::insert(key, pixmap);
  return pixmap;
}

QPixmap tinted(QPixmap shape, const QColor& color) {
  QPainter painter(&shape);
  // SourceIn scales the new colour by the alpha already there, so transparent parts stay clear and
  // smooth edges stay smooth.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(shape.rect(), color);
  painter.end();
  return shape;
}

void drawSymbol(QPainter& painter, const QString& name, const QRect& square, const QColor& color) {
  // At a device ratio of 2, a square 16 points wide asks for a pixmap of 32 pixels.
  const int pixels =
      qRound(square.width() * painter.paintEngine()->paintDevice()->devicePixelRatio());
  painter.drawPixmap(square, symbolPixmap(name, pixels, color));
}

SymbolView::SymbolView(QString name, int size, Ink ink) : name_(std::move(name)), ink_(ink) {
  setFixedSize(size, size);
}

void SymbolView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  drawSymbol(painter, name_, rect(), Theme::color(ink_));
}

}  // namespace tessary
