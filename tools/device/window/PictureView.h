#pragma once

#include <QWidget>

#include "linux/decode/PictureConversion.h"
#include "receiver/ReceiverState.h"

namespace tessary {

/// The stream's picture, as large as fits, and the sender's cursor over it.
class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  /// Paints before it returns. Null shows black.
  void present(DecodedPicturePtr picture);
  void setCursorSprite(const std::optional<CursorSprite>& sprite);
  void moveCursor(CursorState cursor);

  bool hasPicture() const { return picture_ != nullptr; }
  /// Where the picture is, in the view's points.
  QRectF pictureFrame() const;

 private:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

  /// Where the picture is, in the view's pixels.
  QRect picturePixels() const;
  QRectF cursorFrame() const;
  void paintPicture(QPainter& painter, const QRegion& dirty);

  DecodedPicturePtr picture_;
  PictureScaler scaler_;
  /// The picture at the size at which it is shown, once that has been needed.
  std::optional<DecodedPicture> fitted_;
  CursorState cursor_;
  QImage cursorImage_;
  /// Relative to the hot spot, in fractions of the picture.
  QRectF cursorBounds_;
};

}  // namespace tessary
