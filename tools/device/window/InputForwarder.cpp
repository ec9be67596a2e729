/*
 * Filters the application's events and passes on those meant for the view as touches, scrolls or
 * pencil samples. eventFilter picks the forwarding method by event type, and positionOf turns
 * mouse and pen positions into fractions of the picture. Two things are kept between events:
 * whether a touch is under way, and where the pen last was.
 */
#include "device/window/InputForwarder.h"

#include <QCoreApplication>
#include <QtMath>

namespace tessary {

namespace {
constexpr double kPointsPerWheelClick = 40;
}  // namespace

InputForwarder::InputForwarder(PictureView& view, StreamReceiver& receiver, double pixelsPerPoint)
    : view_(view), receiver_(receiver), pixelsPerPoint_(pixelsPerPoint) {
  view.setTabletTracking(true);
  // A pen's coming and going is told to the application only.
  QCoreApplication::instance()->installEventFilter(this);
}

bool InputForwarder::eventFilter(QObject* target, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool takesPencil = receiver_.macSupportsPencilWire();
  // Proximity events are not addressed to the view, so they are handled before the target is
  // checked. They are sent with the last known pen position, which is the middle until the pen has
  // been used.
  if (takesPencil &&
      (type == QEvent::TabletEnterProximity || type == QEvent::TabletLeaveProximity)) {
    receiver_.sendProximity(type == QEvent::TabletEnterProximity, penPosition_.x(),
                            penPosition_.y());
    return true;
  }
  if (target != &view_) return false;

  if (const auto* mouse = dynamic_cast<QMouseEvent*>(event)) {
    forwardMouse(*mouse);
  } else if (const auto* wheel = dynamic_cast<QWheelEvent*>(event)) {
    forwardWheel(*wheel);
  } else if (const auto* pen = dynamic_cast<QTabletEvent*>(event); pen && takesPencil) {
    forwardPen(*pen);
  } else {
    return false;
  }
  event->accept();
  return true;
}

void InputForwarder::forwardMouse(const QMouseEvent& event) {
  const QPointF at = positionOf(event);
  // Qt sends a double-click event in place of the second press, so anything but a release counts
  // as a press. A press on the black bars starts no touch, and the moves after it are ignored.
  if (event.button() == Qt::LeftButton && event.type() != QEvent::MouseButtonRelease) {
    isTouching_ = view_.pictureFrame().contains(event.position());
    if (isTouching_) receiver_.sendTouch("began", at.x(), at.y());
  } else if (isTouching_) {
    // On a release, buttons() no longer holds the released button, so letting go of the left one
    // ends the touch, while releasing the right one during a drag counts as a move.
    isTouching_ = event.buttons().testFlag(Qt::LeftButton);
    receiver_.sendTouch(isTouching_ ? "moved" : "ended", at.x(), at.y());
  }
}

void InputForwarder::forwardWheel(const QWheelEvent& event) {
  // One wheel step is 120 units. At a scale of 2, it becomes 1 click, then 40 points, then 80
  // pixels.
  const QPointF clicks = QPointF(event.angleDelta()) / QWheelEvent::DefaultDeltasPerStep;
  const QPointF pixels = clicks * kPointsPerWheelClick * pixelsPerPoint_;
  if (!pixels.isNull()) receiver_.sendScroll(pixels.x(), pixels.y());
}

void InputForwarder::forwardPen(const QTabletEvent& event) {
  const bool isDown = event.buttons().testFlag(Qt::LeftButton);
  const char* phase = isDown ? "move" : "hover";
  if (event.button() == Qt::LeftButton) phase = isDown ? "down" : "up";
  // Tilts of 30 and 40 degrees combine to 50, which leaves 40 degrees between pen and surface. The
  // cap keeps that angle from going below zero.
  const double tiltDegrees = std::min(std::hypot(event.xTilt(), event.yTilt()), 90.0);
  penPosition_ = positionOf(event);
  receiver_.sendPencil(phase, penPosition_.x(), penPosition_.y(), event.pressure(),
                       std::atan2(event.xTilt(), event.yTilt()),
                       qDegreesToRadians(90 - tiltDegrees));
}

QPointF InputForwarder::positionOf(const QSinglePointEvent& event) const {
  // Without a picture its frame is empty and the divisions below would be by zero, so the whole
  // view stands in.
  const QRectF frame = view_.hasPicture() ? view_.pictureFrame() : QRectF(view_.rect());
  const QPointF offset = event.position() - frame.topLeft();
  return {qBound(0.0, offset.x() / frame.width(), 1.0),
          qBound(0.0, offset.y() / frame.height(), 1.0)};
}

}  // namespace tessary
