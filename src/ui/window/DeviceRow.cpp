/*
 * Builds one row of the device list: a tick box, a clickable name area and the session controls,
 * in a frame that shows focus. Clicks go out to the DeviceSelection and the SenderController, and
 * what is shown is read back from them in bound functions. The row passes the current session down
 * to its controls, which hold it weakly. Whoever replaces stored data, as setEntry and setSession
 * do, must refresh afterwards so that those functions read it again.
 */
#include "ui/window/DeviceRow.h"

#include <fmt/core.h>

#include <QPainter>

#include "base/text/ZorvLanguage.h"
#include "ui/controls/Checkbox.h"
#include "ui/controls/Stack.h"
#include "ui/controls/StyledButton.h"
#include "ui/controls/Symbol.h"
#include "ui/controls/TextLabel.h"

namespace tessary {

namespace {

/// Around the name, for its focus ring. The row gives up as much of its own spacing.
constexpr QMargins kRingRoom = padding(6, 4);

// A tick box that draws itself and takes clicks over its whole area, which makeCheckbox makes
// larger than the symbol.
class SelectionBox final : public Checkbox {
 public:
  using Checkbox::Checkbox;

 private:
  bool hitButton(const QPoint& point) const override { return rect().contains(point); }

  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    QRect square(0, 0, 24, 24);
    // In the 32 by 44 box of makeCheckbox this leaves 4 pixels at the left and right and 10 above
    // and below.
    square.moveCenter(rect().center());
    // Painted before the symbol so that it shows through the symbol's cut-out. The inset of 4
    // leaves 16 by 16 pixels, which keeps white from showing outside the blue square.
    if (isChecked()) painter.fillRect(square.adjusted(4, 4, -4, -4), Qt::white);  // The tick.
    drawSymbol(painter, isChecked() ? "checkmark.square.fill" : "square", square,
               Theme::color(Ink::blue));
    Theme::drawFocusRing(painter, *this, 7);
  }
};

/// A button that is nothing but its labels.
class NameArea final : public StyledButton {
 public:
  explicit NameArea(Job action) : StyledButton({.radius = 4}, std::move(action)) {
    // Ignored makes the layout disregard the width hint, so a long device name cannot widen the
    // row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

  // Taken from the layout that holds the labels, so makeNameArea must set that layout before a
  // hint is asked for.
  QSize sizeHint() const override { return layout()->sizeHint(); }

 private:
  Colors colors() const override { return {}; }
  bool hitButton(const QPoint& point) const override { return rect().contains(point); }

  // Draws the focus ring alone; the labels are child widgets and paint themselves.
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    Theme::drawFocusRing(painter, *this, 4);
  }
};

struct SessionState {
  std::string text;
  Ink ink;
};

// The order of the tests matters: a session that failed after sending 500 frames reads "Failed",
// not "Connected". One that has not failed counts as connecting until its first frame is sent.
SessionState stateOf(const DeviceSession* session) {
  if (!session) return {QV("未连接", "Not connected"), Ink::secondary};
  if (session->failed.get()) return {QV("连接失败", "Failed"), Ink::red};
  if (session->framesSent.get() < 1) return {QV("连接中", "Connecting"), Ink::green};
  return {QV("已连接", "Connected"), Ink::green};
}

}  // namespace

std::string modeTitle(CaptureMode mode) {
  return mode == CaptureMode::extend ? QV("扩展屏幕", "Extend") : QV("镜像屏幕", "Mirror");
}

DeviceSessionControls::DeviceSessionControls(SenderController& controller) {
  auto* status = new TextLabel(TextStyle::caption);
  auto* disconnect = new BorderedButton(ControlSize::regular, [this, &controller] {
    // Locked at the click, so the button acts on the session set last and does nothing if that one
    // is gone.
    if (SessionPtr session = session_.lock()) controller.disconnect(std::move(session));
  });
  setLayout(hStack(10, {status, titled(disconnect, [] { return QV("断开", "Disconnect"); })}));
  bind([=, this] {
    // Holds the session for the whole run, which keeps the raw pointer given to stateOf valid.
    const SessionPtr session = session_.lock();
    const SessionState state = stateOf(session.get());
    status->setTitle(state.text);
    status->setInk(state.ink);
    disconnect->setVisible(session && !session->failed.get());
  });
}

void DeviceSessionControls::setSession(const SessionPtr& session) {
  session_ = session;
  // Replaces the subscription to the previous session, or leaves an empty one for null. The frame
  // count is observed because it turns "Connecting" into "Connected".
  framesSent_ = session ? session->framesSent.observe([this] { refresh(); }) : Subscription();
  refresh();
}

DeviceRow::DeviceRow(DeviceEntry entry, SenderController& controller, DeviceSelection& selection)
    : entry_(std::move(entry)), controller_(controller), selection_(selection) {
  auto* controls = new DeviceSessionControls(controller);
  setLayout(hStack(14 - kRingRoom.left(), {makeCheckbox(), filling(makeNameArea()), controls},
                   padding(16, 16 - kRingRoom.top())));
  bind([=, this] {
    controls->setSession(controller_.devices().session(entry_));
    // Focus changes nothing but the painted frame, so a repaint is asked for just when it differs
    // from the last run.
    const bool isFocused = selection_.focusedID() == entry_.id;
    if (std::exchange(isFocused_, isFocused) != isFocused) update();
  });
}

void DeviceRow::setEntry(DeviceEntry entry) {
  entry_ = std::move(entry);
  refresh();
}

QWidget* DeviceRow::makeCheckbox() {
  // The box's own new state is ignored: toggle decides by the set of ticked ids, and the binding
  // below sets the box from that set.
  auto* box = new SelectionBox([this](bool) { selection_.toggle(entry_.id); });
  box->setFixedSize(32, 44);
  bind([=, this] {
    box->display(QV("选择设备：{}", "Select device: {}", entry_.name),
                 selection_.selectedIDs().contains(entry_.id));
  });
  return box;
}

QWidget* DeviceRow::makeNameArea() {
  // Reads the entry through the row and not from a copy, so both the button and the headline
  // follow setEntry.
  const auto name = [this] { return entry_.name; };
  auto* area = titled(new NameArea([this] { selection_.focus(entry_.id); }), name);
  area->setLayout(vStack(
      6,
      {titled(new TextLabel(TextStyle::headline, Ink::primary, 2), name),
       titled(new TextLabel(TextStyle::caption, Ink::secondary), [this] { return detailLine(); })},
      kRingRoom));
  return area;
}

// Asks the controller for the options on each call, so a mode or quality chosen elsewhere appears
// at the next refresh.
std::string DeviceRow::detailLine() const {
  const StreamOptions options = controller_.options(entry_);
  return fmt::format("{} · {} · {}", entry_.transportLabel(), modeTitle(options.mode),
                     ZorvText(label(options.quality)));
}

void DeviceRow::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  Theme::drawBox(painter, rect(), 12,
                 isFocused_ ? Theme::color(Ink::blue, 0.07) : Theme::color(Ink::surface),
                 isFocused_ ? Theme::color(Ink::blue) : Theme::color(Ink::secondary, 0.15));
}

}  // namespace tessary
