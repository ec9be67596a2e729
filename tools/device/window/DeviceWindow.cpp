/*
 * Shows the device's pictures with a notice and a performance overlay on top. Callbacks and
 * subscriptions set up in observeDevice bring in pictures, cursor changes and state changes;
 * pictures pass through showPicture, and whatever alters the wording or need of the notice ends in
 * updateNotice. The widgets must exist before observation starts, and the destructor takes back
 * the callbacks that point at this window.
 */
#include "device/window/DeviceWindow.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

#include "base/log/Log.h"

namespace tessary {

namespace {

/// Of the screen, for a window whose panel does not fit it.
constexpr double kShrunkShare = 0.8;
constexpr int kNoticeWidth = 360;

constexpr const char* kNoticeStyle = R"(
  #notice { background: #1c1c1e; border-radius: 12px; }
  QLabel { color: white; font-size: 16px; }
  QPushButton { color: white; background: #3a3a3c; border-radius: 6px; padding: 8px 24px; }
  QPushButton:focus, QPushButton:hover { background: #2463ff; }
)";

// Turns the panel's pixels into the screen's points and shrinks the result if either side is too
// long. A panel of 2400 by 1600 at a ratio of 2 gives 1200 by 800; with 1500 by 750 available, it
// is fitted into 80 percent of that, 1200 by 600, and becomes 900 by 600.
QSize windowSize(const PanelAnnouncement& panel, const QScreen& screen) {
  const QSize own = QSize(static_cast<int>(panel.pixelsWide), static_cast<int>(panel.pixelsHigh)) /
                    screen.devicePixelRatio();
  const QSize room = screen.availableSize();
  return own.boundedTo(room) == own ? own : own.scaled(room * kShrunkShare, Qt::KeepAspectRatio);
}

}  // namespace

DeviceWindow::DeviceWindow(SimulatedDevice& device, const DeviceOptions& options,
                           const Clock& clock)
    : device_(device),
      receiver_(device.receiver()),
      clock_(clock),
      input_(*this, receiver_, options.panel.scale) {
  setWindowTitle(QString::fromStdString(device.name()));
  buildNotice();
  overlay_->setVisible(options.overlay);
  // isHidden reports the overlay's own setting, whereas isVisible would also be false whenever the
  // window itself is not shown.
  new QShortcut(Qt::Key_F3, this, [this] { overlay_->setVisible(overlay_->isHidden()); });

  // In a row of its own, so that its height is worked out for its own width.
  auto* noticeRow = new QHBoxLayout;
  noticeRow->addWidget(notice_);
  auto* layout = new QVBoxLayout(this);
  // Otherwise the layout would impose the notice's minimum size on the window, and a small panel
  // could not have its own size.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(overlay_);
  layout->addStretch();
  layout->addLayout(noticeRow);
  layout->addStretch();

  // The geometry too, since without a window manager nobody acts on the state.
  if (options.fullscreen) {
    setGeometry(screen()->geometry());
    setWindowState(Qt::WindowFullScreen);
  } else {
    resize(windowSize(options.panel, *screen()));
  }
  observeDevice();
  // Fills in the first text, so that the notice is right before any observed value changes.
  updateNotice();
}

DeviceWindow::~DeviceWindow() {
  // These callbacks capture this window but are stored in the device and its receiver, which
  // outlive it. Left in place, the next picture or cursor would call into a destroyed object.
  device_.pictures().onPicture = {};
  receiver_.onCursor = {};
  receiver_.onCursorImage = {};
}

void DeviceWindow::showEvent(QShowEvent*) { receiver_.setRenderingPaused(false); }

void DeviceWindow::hideEvent(QHideEvent*) { receiver_.setRenderingPaused(true); }

void DeviceWindow::buildNotice() {
  auto* buttons = new QHBoxLayout(pairingButtons_);
  for (const bool accepts : {false, true}) {
    auto* button = new QPushButton(accepts ? "Accept" : "Decline");
    connect(button, &QPushButton::clicked, this,
            [this, accepts] { device_.pairingPrompt().answer(accepts); });
    buttons->addWidget(button);
  }
  // A computer chooses its own name, which must not be read as markup.
  noticeText_->setTextFormat(Qt::PlainText);
  noticeText_->setAlignment(Qt::AlignCenter);
  noticeText_->setWordWrap(true);

  // The #notice rule of the style sheet selects by this name, so the two must change together.
  notice_->setObjectName("notice");
  notice_->setFixedWidth(kNoticeWidth);
  notice_->setStyleSheet(kNoticeStyle);
  // A click beside the buttons would otherwise travel up to the window, where the input forwarder
  // would take it for a touch.
  notice_->setAttribute(Qt::WA_NoMousePropagation);
  auto* layout = new QVBoxLayout(notice_);
  layout->setContentsMargins(28, 20, 28, 20);
  layout->addWidget(noticeText_);
  layout->addWidget(pairingButtons_);
}

void DeviceWindow::observeDevice() {
  device_.pictures().onPicture = [this](const TimedPicture& frame) { showPicture(frame); };
  receiver_.onCursorImage = [this](const CursorSprite& sprite) { setCursorSprite(sprite); };
  receiver_.onCursor = [this](CursorState cursor) {
    // Once the receiver holds no sprite, the image set earlier must go too, or the old cursor
    // would be drawn at the new position.
    if (!receiver_.cursorSprite) setCursorSprite(std::nullopt);
    moveCursor(cursor);
  };
  const auto refreshNotice = [this] { updateNotice(); };
  const auto refreshOverlay = [this] {
    overlay_->setContent(receiver_.perf.get(), receiver_.videoSize.get());
  };
  subscriptions_.push_back(receiver_.status.observe(refreshNotice));
  subscriptions_.push_back(receiver_.peerSignal.observe(refreshNotice));
  subscriptions_.push_back(device_.pairingPrompt().computerName().observe(refreshNotice));
  subscriptions_.push_back(receiver_.perf.observe(refreshOverlay));
  subscriptions_.push_back(receiver_.videoSize.observe(refreshOverlay));
  subscriptions_.push_back(receiver_.connected.observe([this] {
    if (!receiver_.connected.get()) showPicture({});
  }));
}

void DeviceWindow::showPicture(const TimedPicture& frame) {
  const bool hadPicture = hasPicture();
  // present paints before it returns, so the time read on the next line includes the painting.
  present(frame.picture);
  receiver_.recordPresented(clock_.uptime(), frame.captureMs);
  // The notice depends on whether there is a picture, not on which one, so frames in a running
  // stream stop here. Only the first picture, or the loss of the last, goes on.
  if (hadPicture == hasPicture()) return;
  updateNotice();
  if (frame.picture)
    Log::info("showing pictures of {}x{}", frame.picture->width, frame.picture->height);
}

void DeviceWindow::updateNotice() {
  const auto& computer = device_.pairingPrompt().computerName().get();
  std::string text = receiver_.status.get();
  if (const auto& update = receiver_.peerSignal.get()) {
    text += "\n" + std::visit([](const auto& signal) { return signal.message; }, *update);
  }
  // A pairing question replaces the status and the peer's message, and below it brings up the
  // notice even over a picture.
  if (computer) text = fmt::format("Allow “{}” to use this device as a display?", *computer);
  noticeText_->setText(QString::fromStdString(device_.name() + "\n\n" + text));
  pairingButtons_->setVisible(computer.has_value());
  notice_->setVisible(computer || !hasPicture());
}

}  // namespace tessary
