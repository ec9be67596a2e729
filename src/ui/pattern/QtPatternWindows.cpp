#include "ui/pattern/QtPatternWindows.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/pattern/PatternView.h"

namespace tessary {

namespace {

constexpr double kUsualRefreshRate = 60;
constexpr int kTries = 10;
constexpr auto kPauseBetweenTries = 300ms;

/// Qt names a screen after its monitor, whose name no other monitor has. A place would not do: the
/// display list may hear of a move after Qt, when another monitor is where the display was. Qt 6.4
/// reads the name as Latin-1.
QScreen* screenOf(Displays& displays, DisplayId display) {
  const QByteArray name = QByteArray::fromStdString(displays.screenName(display));
  if (name.isEmpty()) return nullptr;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen->name() == QString::fromLatin1(name) || screen->name() == QString::fromUtf8(name)) {
      return screen;
    }
  }
  return nullptr;
}

/// Covers a display on whichever of Qt's screens shows it. Qt may make a new screen for a display
/// that moves to another output, or change one that it has: the window follows through either.
class PatternWindow final : public Activity {
 public:
  PatternWindow(QueuePtr mainQueue, Displays& displays, DisplayId display, QScreen& screen)
      : mainQueue_(std::move(mainQueue)),
        displays_(displays),
        display_(display),
        view_(mainQueue_, screen.refreshRate() >= 1 ? screen.refreshRate() : kUsualRefreshRate) {
    view_.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    view_.setAttribute(Qt::WA_ShowWithoutActivating);
    showOn(screen);
    for (QScreen* each : QGuiApplication::screens()) watch(*each);
    QObject::connect(qApp, &QGuiApplication::screenAdded, &view_, [this](QScreen* added) {
      watch(*added);
      follow();
    });
    // Before Qt would move the window over one of the user's own monitors.
    QObject::connect(qApp, &QGuiApplication::screenRemoved, &view_, [this] { follow(); });
  }

 private:
  void watch(const QScreen& screen) {
    QObject::connect(&screen, &QScreen::geometryChanged, &view_, [this] { follow(); });
  }

  void follow() {
    triesLeft_ = kTries;
    findScreen();
  }

  /// Qt may let a display's screen go before it lists the next one, so the window looks again for
  /// a while, out of sight meanwhile.
  void findScreen() {
    nextTry_.cancel();
    if (QScreen* screen = screenOf(displays_, display_)) return showOn(*screen);
    view_.hide();
    if (--triesLeft_ > 0) {
      nextTry_ = Timer::after(mainQueue_, kPauseBetweenTries, [this] { findScreen(); });
    }
  }

  void showOn(QScreen& screen) {
    if (view_.screen() != &screen) view_.setScreen(&screen);
    view_.setGeometry(screen.geometry());
    view_.show();
  }

  const QueuePtr mainQueue_;
  Displays& displays_;
  const DisplayId display_;
  PatternView view_;
  int triesLeft_ = 0;
  Timer nextTry_;
};

}  // namespace

std::unique_ptr<Activity> QtPatternWindows::open(DisplayId display) {
  QScreen* screen = screenOf(displays_, display);
  return screen ? std::make_unique<PatternWindow>(mainQueue_, displays_, display, *screen)
                : nullptr;
}

}  // namespace tessary
