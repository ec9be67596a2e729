/*
 * Sends synthetic Qt mouse, pen and wheel events to a PictureView and checks the messages that
 * InputForwarder makes of them, read at the end of a connected sender. Positions go in as points
 * of the view and come out as fractions of the picture, so the bars beside it count as outside.
 * Whether a pen is forwarded as a pencil depends on the welcome that the sender has sent before.
 */
#include <numbers>

#include "device/window/InputForwarder.h"
#include "receiver/ReceiverFixture.h"
#include "support/OffscreenApplication.h"

namespace tessary {

namespace {

class InputForwarderTest : public ReceiverFixture {
 protected:
  /// A square picture between bars of 50 points.
  InputForwarderTest() {
    // The picture is fitted to 100 x 100 points and covers x from 50 to 150, so x = 75 becomes (75
    // - 50) / 100 = 0.25.
    view.resize(200, 100);
    view.present(std::make_shared<DecodedPicture>(DecodedPicture{.width = 400, .height = 400}));
  }

  void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, at, button, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
  }
  bool pen(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    QTabletEvent event(type, QPointingDevice::primaryPointingDevice(), {75, 50}, {75, 50}, 0.5, 45,
                       0, 0, 0, 0, Qt::NoModifier, button, held);
    // Qt delivers proximity events to the application object and not to a widget, so the forwarder
    // has to listen there too.
    QApplication::sendEvent(
        type == QEvent::TabletEnterProximity ? static_cast<QObject*>(qApp) : &view, &event);
    // Qt makes a mouse event of a pen event that nobody accepts, so the result tells whether the
    // pen still acts as a mouse.
    return event.isAccepted();
  }
  std::string phasesOf(std::string_view type) {
    std::string text;
    for (const Json& message : sent(sender, type)) {
      text +=
          fmt::format("{} {};", message["phase"].get<std::string>(), message["x"].get<double>());
    }
    return text;
  }

  // A widget can't be created without an application, so this must stay above the view.
  OffscreenApplication application;
  PictureView view;
  InputForwarder forwarder{view, receiver, 2};
  const Sender sender = connect();
};

TEST_F(InputForwarderTest, ADragOnThePictureIsATouchAndTheWheelScrolls) {
  using enum QEvent::Type;
  // None of these four starts a touch: a move without a button, a press and release on the left
  // bar, and the right button.
  mouse(MouseMove, {75, 50}, Qt::NoButton, {});
  mouse(MouseButtonPress, {10, 50}, Qt::LeftButton, Qt::LeftButton);
  mouse(MouseButtonRelease, {10, 50}, Qt::LeftButton, {});
  mouse(MouseButtonPress, {75, 50}, Qt::RightButton, Qt::RightButton);
  // Qt reports the second press of a double click with this type, so it has to begin a touch like
  // any press.
  mouse(MouseButtonDblClick, {75, 50}, Qt::LeftButton, Qt::LeftButton);
  mouse(MouseMove, {100, 50}, Qt::NoButton, Qt::LeftButton);
  // The picture ends at x = 150, so 190 is clamped to 1 and the touch still ends.
  mouse(MouseButtonRelease, {190, 50}, Qt::LeftButton, {});
  EXPECT_EQ(phasesOf("touch"), "began 0.25;moved 0.5;ended 1;");

  QWheelEvent wheel({75, 50}, {75, 50}, {}, {0, -120}, {}, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&view, &wheel);
  EXPECT_EQ(sent(sender, "scroll").at(0)["dy"], -80);
}

TEST_F(InputForwarderTest, APenIsThePencilForASenderThatTakesOne) {
  using enum QEvent::Type;
  // No welcome has arrived yet, so the press is left unaccepted and doesn't appear among the
  // pencil phases below.
  EXPECT_FALSE(pen(TabletPress, Qt::LeftButton, Qt::LeftButton));

  tell(sender, {{"type", "welcome"}, {"pv", 3}});
  pen(TabletEnterProximity, Qt::NoButton, {});
  pen(TabletMove, Qt::NoButton, {});
  EXPECT_TRUE(pen(TabletPress, Qt::LeftButton, Qt::LeftButton));
  pen(TabletMove, Qt::NoButton, Qt::LeftButton);
  pen(TabletRelease, Qt::LeftButton, {});
  EXPECT_EQ(sent(sender, "proximity").at(0)["entering"], true);
  EXPECT_EQ(phasesOf("pencil"), "hover 0.25;down 0.25;move 0.25;up 0.25;");
  const Json sample = sent(sender, "pencil").at(1);
  EXPECT_EQ(sample["pressure"], 0.5);
  // The pen is tilted by 45 degrees along x and not at all along y, which leaves it 90 - 45 = 45
  // degrees above the surface, or pi / 4.
  EXPECT_DOUBLE_EQ(sample["azimuth"], std::numbers::pi / 2);
  EXPECT_DOUBLE_EQ(sample["altitude"], std::numbers::pi / 4);
}

}  // namespace

}  // namespace tessary
