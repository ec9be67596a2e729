/*
 * Scales the current picture to the widget, centres it between black bars and draws the cursor
 * over it. picturePixels decides the placement, and both painting and the cursor's frame follow
 * from it. The scaled copy in fitted_ is made when first painted and reused for cursor moves; a
 * new picture or a resize discards it.
 */
#include "device/window/PictureView.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QtMath>

namespace tessary {

namespace {

constexpr int kBytesPerPixel = 4;

/// A sender's figures become coordinates, which Qt takes to be modest.
double fraction(double value) { return std::clamp(value, 0.0, 1.0); }

QRectF scaled(const QRectF& rect, double factor) {
  return {rect.topLeft() * factor, rect.size() * factor};
}

// Rounds inwards, so that points the picture covers only in part are painted black first. QRect
// includes its last point, hence the subtraction: a span from 10.5 to 20.5 becomes points 11 to
// 19.
QRect wholePointsIn(const QRectF& rect) {
  return {QPoint(qCeil(rect.left()), qCeil(rect.top())),
          QPoint(qFloor(rect.right()) - 1, qFloor(rect.bottom()) - 1)};
}

/// Converts straight into the window's own memory, which spares a copy of the whole picture. False
/// when the painter draws on anything else.
bool convertInPlace(QPainter& painter, const DecodedPicture& picture, const QRectF& frame) {
  auto* surface = dynamic_cast<QImage*>(painter.paintEngine()->paintDevice());
  if (!surface || (surface->format() != QImage::Format_RGB32 &&
                   surface->format() != QImage::Format_ARGB32_Premultiplied)) {
    return false;
  }
  const QRect target = painter.deviceTransform().mapRect(frame).toRect();
  // The conversion writes the picture at its own size without clipping, so the target must match
  // it exactly and lie wholly inside the surface.
  if (target.size() != QSize(picture.width, picture.height) || !surface->rect().contains(target)) {
    return false;
  }
  convertToBgra(picture, surface->scanLine(target.y()) + kBytesPerPixel * target.x(),
                static_cast<int>(surface->bytesPerLine()));
  return true;
}

/// The pixels of `rect`, grown to begin on a chroma sample.
QRect chromaAligned(QRect rect) {
  // Clearing the lowest bit moves an odd edge back by one, 5 to 4, and leaves the right and bottom
  // edges where they were.
  rect.setTopLeft({rect.left() & ~1, rect.top() & ~1});
  return rect;
}

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  // Qt no longer clears the background before painting, so paintEvent has to cover every point
  // itself, with bars or picture.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::present(DecodedPicturePtr picture) {
  picture_ = std::move(picture);
  fitted_.reset();
  repaint();
}

void PictureView::setCursorSprite(const std::optional<CursorSprite>& sprite) {
  cursorImage_ = QImage();
  if (sprite) {
    const Image& image = sprite->image;
    // The first QImage only borrows the sprite's bytes. Converting it to another format makes a
    // copy, so the cursor does not depend on the sprite staying alive.
    cursorImage_ = QImage(image.bgra.data(), image.width, image.height, QImage::Format_ARGB32)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QSizeF size(fraction(sprite->normSize.width), fraction(sprite->normSize.height));
    // The offset puts the hot spot at the origin. With a width of 0.1 and an anchor of 0.5, the
    // image starts at -0.05.
    cursorBounds_ = {
        {-fraction(sprite->anchor.x) * size.width(), -fraction(sprite->anchor.y) * size.height()},
        size};
  }
  update();
}

void PictureView::moveCursor(CursorState cursor) {
  // Marks the old place before the position changes and the new one after it, so the cursor is
  // both erased and drawn.
  update(cursorFrame().toAlignedRect());
  cursor_ = cursor;
  update(cursorFrame().toAlignedRect());
}

QRectF PictureView::pictureFrame() const {
  return scaled(picturePixels(), 1 / devicePixelRatioF());
}

void PictureView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  for (const QRect& bar : event->region() - wholePointsIn(pictureFrame()))
    painter.fillRect(bar, Qt::black);
  if (picturePixels().isEmpty()) return;

  paintPicture(painter, event->region());
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Keeps a cursor at the picture's edge from being drawn over the bars, which a later move would
  // not be sure to repaint in step with the picture.
  painter.setClipRect(pictureFrame());
  if (const QRectF frame = cursorFrame(); !frame.isEmpty()) painter.drawImage(frame, cursorImage_);
}

void PictureView::resizeEvent(QResizeEvent*) { fitted_.reset(); }

QRect PictureView::picturePixels() const {
  if (!picture_) return {};
  const QSize room = size() * devicePixelRatioF();
  const QSize own(picture_->width, picture_->height);
  // A picture of 1000 by 700 in a room of 1001 by 701 has 1 by 1 to spare and stays unscaled. A
  // picture larger than the room gives a negative spare size, which isValid rejects, so it is
  // still shrunk.
  QSize shown = own.scaled(room, Qt::KeepAspectRatio);
  // Streams have even sides, so one that was meant to fill the window may fall a little short.
  if (const QSize spare = shown - own;
      spare.isValid() && std::max(spare.width(), spare.height()) < 4)
    shown = own;
  return {{(room.width() - shown.width()) / 2, (room.height() - shown.height()) / 2}, shown};
}

QRectF PictureView::cursorFrame() const {
  if (!cursor_.visible || cursorImage_.isNull()) return {};
  const QRectF frame = pictureFrame();
  // QTransform applies the last operation first: scale, then shift. For a frame 800 wide starting
  // at 100, a fraction of 0.5 lands at 500.
  return QTransform::fromTranslate(frame.x(), frame.y())
      .scale(frame.width(), frame.height())
      .mapRect(cursorBounds_.translated(fraction(cursor_.x), fraction(cursor_.y)));
}

void PictureView::paintPicture(QPainter& painter, const QRegion& dirty) {
  const QRect pixels = picturePixels();
  if (!fitted_ || QSize(fitted_->width, fitted_->height) != pixels.size()) {
    fitted_ = scaler_.scale(*picture_, pixels.width(), pixels.height());
  }
  // The direct way writes the whole picture regardless of the dirty region, so it is tried only
  // when everything is to be painted.
  if (dirty == QRegion(rect()) && convertInPlace(painter, *fitted_, pictureFrame())) return;

  // Mostly the little that a moving cursor has uncovered.
  const double ratio = devicePixelRatioF();
  for (const QRect& points : dirty) {
    // Rounds outwards to whole pixels, cuts to the picture, and then counts from the picture's
    // corner, as the cropping below expects.
    const QRect part = chromaAligned(
        (scaled(points, ratio).toAlignedRect() & pixels).translated(-pixels.topLeft()));
    if (part.isEmpty()) continue;
    QImage image(part.size(), QImage::Format_RGB32);
    convertToBgra(cropped(*fitted_, part.x(), part.y(), part.width(), part.height()), image.bits(),
                  static_cast<int>(image.bytesPerLine()));
    painter.drawImage(scaled(part.translated(pixels.topLeft()), 1 / ratio), image);
  }
}

}  // namespace tessary
