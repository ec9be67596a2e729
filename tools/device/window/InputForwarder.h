#pragma once

#include <QTabletEvent>

#include "device/window/PictureView.h"
#include "receiver/StreamReceiver.h"

namespace tessary {

/// Sends what is done on a view to the sender: the mouse and a finger as touch, the wheel as
/// scrolling, and a tablet's pen as the pencil. Qt turns an unhandled finger, and a pen that the
/// sender is too old for, into the mouse.
class InputForwarder final : public QObject {
 public:
  /// `pixelsPerPoint` is the scale of the device's panel.
  InputForwarder(PictureView& view, StreamReceiver& receiver, double pixelsPerPoint);

 private:
  bool eventFilter(QObject* target, QEvent* event) override;

  void forwardMouse(const QMouseEvent& event);
  void forwardWheel(const QWheelEvent& event);
  void forwardPen(const QTabletEvent& event);
  /// In fractions of the picture; the nearest place on it for a point beside it.
  QPointF positionOf(const QSinglePointEvent& event) const;

  PictureView& view_;
  StreamReceiver& receiver_;
  double pixelsPerPoint_;
  bool isTouching_ = false;
  QPointF penPosition_{0.5, 0.5};
};

}  // namespace tessary
