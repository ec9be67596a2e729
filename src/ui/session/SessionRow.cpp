/*
 * Lays out one session as a dot, a name, a status and buttons, with the live preview beneath. The
 * constructor follows the session's values and then builds the parts, whose bindings and
 * conditions read those values again rather than keep copies. Retry and Disconnect go through the
 * controller, while shutdown and display size go to the session itself, the first after a
 * confirmation and the second through a popover.
 */
#include "ui/session/SessionRow.h"

#include <QFrame>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "base/text/ZorvLanguage.h"
#include "ui/controls/AlertDialog.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/TextLabel.h"
#include "ui/session/DisplaySizePicker.h"

namespace tessary {

namespace {

// Keeps no colour of its own: it reads the status at each paint, so a change of status needs only
// the update() that makeStatus() binds.
class StatusDot final : public QWidget {
 public:
  explicit StatusDot(const DeviceSession& session) : session_(session) { setFixedSize(9, 9); }

 private:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    Theme::drawBox(painter, rect(), width() / 2.0,
                   Theme::color(SessionRow::statusColor(session_.status.get())));
  }

  const DeviceSession& session_;
};

/// Its title is only its accessible name.
class PreviewView final : public TextLabel {
 public:
  explicit PreviewView(SessionPtr session)
      : TextLabel(TextStyle::body),
        session_(std::move(session)),
        pictures_(session_->preview.observe([this] {
          // A new picture may have another shape, so the layout has to ask for the height again;
          // update() alone would paint into the old space.
          updateGeometry();
          update();
        })) {}

  // With no real limit on the width, the height of 240 decides: a 1600 × 1000 picture asks for 384
  // × 240.
  QSize sizeHint() const override { return fitted(QWIDGETSIZE_MAX); }
  int heightForWidth(int width) const override { return fitted(width).height(); }

 private:
  /// Refers to the session's pixels, so it is not to be kept.
  QImage image() const {
    const auto& preview = session_->preview.get();
    if (!preview) return {};
    // Rows are taken to be exactly 4 × width bytes, without padding. Format_ARGB32 describes a
    // 32-bit word, which a little-endian machine stores as the bytes B, G, R, A.
    return {preview->bgra.data(), preview->width, preview->height, QImage::Format_ARGB32};
  }

  // The largest size of the picture's shape within `width` by 240; small pictures grow as well. A
  // 1600 × 1000 picture gives 384 × 240 in a width of 800, but 320 × 200 in a width of 320. No
  // picture gives 0 × 0.
  QSize fitted(int width) const {
    const QSize size = image().size();
    return size.isEmpty() ? QSize(0, 0) : size.scaled(width, 240, Qt::KeepAspectRatio);
  }

  void paintEvent(QPaintEvent* /*event*/) override {
    const QImage shown = image();
    if (shown.isNull()) return;
    const QRect frame =
        QStyle::alignedRect(layoutDirection(), Qt::AlignLeading, fitted(width()), rect());
    // A brush, because a clip has jagged corners.
    QBrush picture(shown);
    // A brush starts at the widget's origin, not at the shape it fills, so it has to be moved to
    // the frame. The scale applies to the picture's own coordinates before the move, so the offset
    // is not scaled: 1600 pixels in a frame 384 wide give a factor of 0.24.
    picture.setTransform(
        QTransform::fromTranslate(frame.x(), frame.y())
            .scale(1.0 * frame.width() / shown.width(), 1.0 * frame.height() / shown.height()));
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(picture);
    painter.drawRoundedRect(frame, 12, 12);
  }

  SessionPtr session_;
  // Declared after session_, because its initialiser uses that member, and so also destroyed
  // before it.
  Subscription pictures_;
};

/// Tool tips are read as markup when they look like it; this one shows `text` as it stands.
void setPlainToolTip(QWidget& widget, const std::string& text) {
  const QString plain = QString::fromStdString(text);
  // The wrapper makes Qt read every text as markup, so the escapes are always turned back. Without
  // it, a plain title with an ampersand would show the escape itself.
  widget.setToolTip("<qt>" + plain.toHtmlEscaped() + "</qt>");
  widget.setAccessibleDescription(plain);
}

QWidget* symbolButton(const char* symbol, const std::string& name, Job action) {
  auto* button = new BorderedButton(ControlSize::small, std::move(action));
  button->setSymbol(symbol, 14, /*hidesTitle=*/true);
  button->setFixedWidth(34);
  button->setTitle(name);
  setPlainToolTip(*button, name);
  return button;
}

}  // namespace

SessionRow::SessionRow(std::string title, SessionPtr session, SenderController& controller)
    : title_(std::move(title)), session_(std::move(session)), controller_(controller) {
  follow(session_->status);
  follow(session_->failed);
  follow(session_->wired);
  follow(session_->preview);
  follow(session_->powerActions);
  follow(session_->displaySizeOutcomes);
  auto* line = hStack(kDefaultSpacing, {filling(makeStatus()), {makeButtons(), Qt::AlignTop}});
  setLayout(vStack(16, {line, makePreview()}));
}

Ink SessionRow::statusColor(std::string_view status) {
  // These prefixes are tried first, so a status that starts with one is green even if "stopped"
  // comes later in it. What matches neither list is orange.
  for (const char* working : {"Extending", "Mirroring", "Connected"}) {
    if (status.starts_with(working)) return Ink::green;
  }
  const bool isOver = status.starts_with("Failed") || status.find("stopped") != status.npos;
  return isOver ? Ink::red : Ink::orange;
}

QLayout* SessionRow::makeStatus() {
  auto* dot = new StatusDot(*session_);
  bind([dot] { dot->update(); });
  auto* name = titled(new TextLabel(TextStyle::body), [this] { return title_; });
  auto* status = titled(new TextLabel(TextStyle::caption, Ink::secondary, 2), [this] {
    // Only the label gets the translated status; statusColor() compares English words and needs
    // the session's own text.
    return session_->transportLabel() + " · " + ZorvSessionStatus(session_->status.get());
  });
  // The paddings put the dot and the name on the line of the buttons' titles.
  return hStack(kDefaultSpacing, {{vStack(0, {dot}, {0, 9, 0, 0}), Qt::AlignTop},
                                  filling(vStack(2, {name, status}, {0, 3, 0, 0}))});
}

QLayout* SessionRow::makeButtons() {
  auto* retry =
      titled(new BorderedButton(ControlSize::small, [this] { controller_.retry(session_); }),
             [] { return ZorvText("Retry"); });
  setPlainToolTip(*retry, "Start this connection over");

  auto* power = symbolButton("power", "Shut down " + title_, [this] { confirmShutdown(); });
  // The button is a member because its own action needs it as the anchor, and the action is made
  // before the button exists.
  sizeButton_ = symbolButton("arrow.up.left.and.arrow.down.right", "Display size of " + title_,
                             [this] { chooseDisplaySize(*sizeButton_); });

  auto* disconnect =
      titled(new BorderedButton(ControlSize::small, [this] { controller_.disconnect(session_); }),
             [] { return ZorvText("Disconnect"); });
  const auto canShutDown = [this] {
    return std::ranges::count(session_->powerActions.get(), PowerAction::shutdown) > 0;
  };
  return hStack(
      kDefaultSpacing,
      {presentWhile(retry, [this] { return session_->failed.get(); }),
       presentWhile(power, canShutDown),
       presentWhile(sizeButton_, [this] { return !session_->displaySizeOutcomes->empty(); }),
       disconnect});
}

QWidget* SessionRow::makePreview() {
  auto* preview =
      titled(new PreviewView(session_), [] { return QV("当前屏幕预览", "Live display preview"); });
  // A session that has failed may still hold its last picture, which should not pass for a live
  // one.
  return presentWhile(preview,
                      [this] { return session_->preview.get() && !session_->failed.get(); });
}

void SessionRow::confirmShutdown() {
  auto* dialog = new AlertDialog(
      {.message = "Shut down " + title_ + " now?",
       .informativeText = "Apps on it with unsaved changes can still stop the shutdown.",
       .buttons = {"Shut Down", QV("取消", "Cancel")}},
      this, AlertDialog::Role::destructive);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // open() returns at once, so the answer is read when the dialog finishes. Answer 0 is the first
  // button, "Shut Down".
  connect(dialog, &QDialog::finished, this, [this, dialog] {
    if (dialog->answer() == 0) session_->sender.requestPower(PowerAction::shutdown);
  });
  dialog->open();
}

void SessionRow::chooseDisplaySize(const QWidget& anchor) {
  auto* popover = new QFrame(this, Qt::Popup);
  popover->setAttribute(Qt::WA_DeleteOnClose);
  popover->setFrameShape(QFrame::StyledPanel);
  popover->setLayout(vStack(0, {new DisplaySizePicker(session_)}));
  popover->layout()->setSizeConstraint(QLayout::SetFixedSize);
  // The popover's size is needed below to place it, before show() would have had the layout work
  // it out.
  popover->layout()->activate();

  const QRect room = anchor.screen()->availableGeometry();
  const QPoint below =
      anchor.mapToGlobal(QPoint((anchor.width() - popover->width()) / 2, anchor.height() + 4));
  // Centred under the button, then pushed back into the screen. On a screen from 0 to 1919, a
  // popover 300 wide starts at 1619 at the latest; if it is wider than the screen, the left edge
  // wins.
  popover->move(std::max(room.left(), std::min(below.x(), room.right() - popover->width())),
                std::min(below.y(), room.bottom() - popover->height()));
  popover->show();
}

}  // namespace tessary
