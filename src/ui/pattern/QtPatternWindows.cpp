#include "ui/pattern/QtPatternWindows.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/pattern/PatternView.h"

namespace tessary {

namespace {

constexpr double kTolerancePixels = 4;
constexpr double kUsualRefreshRate = 60;

class PatternWindow final : public Activity {
 public:
  PatternWindow(QueuePtr mainQueue, QScreen& screen)
      : view_(std::move(mainQueue),
              screen.refreshRate() >= 1 ? screen.refreshRate() : kUsualRefreshRate) {
    view_.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    view_.setAttribute(Qt::WA_ShowWithoutActivating);
    view_.setScreen(&screen);
    view_.setGeometry(screen.geometry());
    view_.show();
    QObject::connect(&screen, &QScreen::geometryChanged, &view_,
                     [this](const QRect& geometry) { view_.setGeometry(geometry); });
    // Qt would move the window over one of the user's own monitors.
    QObject::connect(
        &screen, &QObject::destroyed, &view_, [this] { view_.hide(); }, Qt::QueuedConnection);
  }

 private:
  PatternView view_;
};

/// Qt scales a screen's size, but not its origin.
QRectF pixelsOf(const QScreen& screen) {
  return {screen.geometry().topLeft(), QSizeF(screen.size()) * screen.devicePixelRatio()};
}

QRectF pointsOf(Displays& displays, DisplayId display) {
  const Rect bounds = displays.bounds(display);
  return {bounds.minX(), bounds.minY(), bounds.size.width, bounds.size.height};
}

/// Qt knows nothing of display ids and has an origin and a unit of its own, so a screen is told by
/// the part of the whole desktop that it covers.
QScreen* screenOf(Displays& displays, DisplayId display) {
  QRectF allPoints;
  for (const DisplayId active : displays.activeDisplays()) allPoints |= pointsOf(displays, active);
  QRectF allPixels;
  for (const QScreen* screen : QGuiApplication::screens()) allPixels |= pixelsOf(*screen);
  const QRectF points = pointsOf(displays, display);
  if (points.isEmpty() || allPoints.isEmpty()) return nullptr;

  const double scale = allPixels.width() / allPoints.width();
  const auto isAt = [&](QPointF pixel, QPointF point) {
    const QPointF expected = allPixels.topLeft() + (point - allPoints.topLeft()) * scale;
    return (pixel - expected).manhattanLength() <= kTolerancePixels * scale;
  };
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRectF pixels = pixelsOf(*screen);
    if (isAt(pixels.topLeft(), points.topLeft()) &&
        isAt(pixels.bottomRight(), points.bottomRight())) {
      return screen;
    }
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Activity> QtPatternWindows::open(DisplayId display) {
  QScreen* screen = screenOf(displays_, display);
  return screen ? std::make_unique<PatternWindow>(mainQueue_, *screen) : nullptr;
}

}  // namespace tessary
