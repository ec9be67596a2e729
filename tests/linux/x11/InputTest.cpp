/*
 * Posts mouse, scroll and pen events through the desktop and checks what a client window on the
 * same X server receives. Events go in as points, and the client sees them as pixels and X button
 * numbers. The pen takes one of two ways, as mouse buttons or through a uinput tablet whose
 * reports land in the fake. Further tests drive the tablet without a server and read the pointer's
 * image back from its PNG.
 */
#include <png.h>
#include <xcb/xinput.h>

#include "linux/uinput/PenTablet.h"
#include "linux/x11/DesktopTest.h"
#include "linux/x11/FakeUinput.h"

namespace tessary {
namespace {

using testing::ElementsAre;
using testing::Pair;
using enum MouseEvent::Kind;
using enum SeenInput::Kind;

/// At twice the scale, with a window on a display of 400x300 points left of the primary one.
class InputTest : public DesktopTest {
 protected:
  InputTest() : DesktopTest({.dpi = 192}) {
    // The display's left edge is at -400 and its scale is 2, so the point (-300, 150) reaches the
    // client as pixel ((-300 + 400) * 2, 150 * 2) = (200, 300).
    displays.move(display->id(), {-400, 0});
    client.show({0, 0, 800, 600}, {});
  }

  /// The buttons pressed since the last call.
  std::vector<int> presses() {
    // Its reply shows that the server has carried out what was posted.
    desktop.pointer().location();
    std::vector<int> buttons;
    // The position is a member and outlives the call, so input that a test has looked at directly
    // is still counted here by the next call.
    for (const auto& seen = client.input(); inputRead < seen.size(); ++inputRead) {
      if (seen[inputRead].kind == press) buttons.push_back(seen[inputRead].button);
    }
    return buttons;
  }

  /// The server lists a device of the tablet's name, as it does once its driver has opened it.
  void attachTablet() {
    // The request's length counts units of four bytes: 8 bytes of fields and 12 of name make 5.
    // The name has 11 characters, and its terminating zero pads it to 12.
    struct {
      xcb_input_add_master_t request{XCB_INPUT_HIERARCHY_CHANGE_TYPE_ADD_MASTER, 5, 11, 1, 1};
      char name[12] = "Tessary Pen";
    } const change;
    const XConnection& x = client.connection();
    ASSERT_TRUE(x.succeeds(x.send(xcb_input_xi_change_hierarchy_checked, 1,
                                  reinterpret_cast<const xcb_input_hierarchy_change_t*>(&change))));
  }

  std::unique_ptr<SoftwareDisplay> display = create(400, 300);
  InputEvents& input = desktop.inputEvents();
  std::size_t inputRead = 0;
};

TEST_F(InputTest, ADragArrivesAtItsPointsAlsoForALeftHand) {
  // Under the second mapping the physical button 3 counts as 1 and 5 counts as 4. The client must
  // nevertheless see buttons 1 and 4, as it does under the first.
  for (const char* mapping : {"pointer = 1 2 3 4 5", "pointer = 3 2 1 5 4"}) {
    SCOPED_TRACE(mapping);
    server.run({"xmodmap", "-e", mapping});
    const auto earlier = std::ssize(client.input());
    input.post(MouseEvent{.kind = down, .location = {-300, 150}});
    input.post(MouseEvent{.kind = dragged, .location = {-200, 100.5}});
    input.post(MouseEvent{.kind = up, .location = {-200, 100.5}});
    EXPECT_EQ(desktop.pointer().location(), (Point{-200, 100.5}));
    const auto& seen = client.input();
    // The matcher leaves the order open and allows other events, so further motion does not fail
    // the test.
    EXPECT_THAT(std::vector(seen.begin() + earlier, seen.end()),
                testing::IsSupersetOf<SeenInput>(
                    {{press, 1, 200, 300}, {motion, 1, 400, 201}, {release, 1, 400, 201}}));
    input.post(ScrollEvent{.vertical = 40});
    // The drag's press has not been counted yet, so it comes before the scroll's click.
    EXPECT_THAT(presses(), ElementsAre(1, 4));
  }
  // A location far outside is held at the nearest corner of the desktop instead of overflowing.
  input.post(MouseEvent{.kind = moved, .location = {-1e300, -1e300}});
  EXPECT_EQ(desktop.pointer().location(), (Point{-400, 0}));
}

TEST_F(InputTest, ScrollsAddUpToABoundedNumberOfClicks) {
  input.post(MouseEvent{.kind = moved, .location = {-300, 150}});
  // A click takes 40: 30 gives none, and 30 more make 60 and one click. The 20 left over do not
  // count against a scroll the other way, or else -39 and -41 would give one click, not two. One
  // event gives at most 30 clicks, and what exceeds them is dropped, as the last step shows.
  const std::vector<std::pair<ScrollEvent, std::vector<int>>> steps{
      {{30, 0}, {}},
      {{30, 0}, {4}},
      {{-39, 0}, {}},
      {{-41, 0}, {5, 5}},
      {{0, 40}, {6}},
      {{40, -40}, {4, 7}},
      {{INT32_MIN, 0}, std::vector(30, 5)},
      {{-1, 0}, {}},
  };
  for (const auto& [scroll, clicks] : steps) {
    input.post(scroll);
    EXPECT_EQ(presses(), clicks) << scroll.vertical << ", " << scroll.horizontal;
  }
}

TEST_F(InputTest, AButtonIsNotLeftDown) {
  // The desktop is a temporary that dies at the end of this statement, so the release that the
  // client sees comes from its destruction.
  X11Desktop(server.name()).inputEvents().post(MouseEvent{.kind = down, .location = {-300, 150}});
  EXPECT_THAT(client.buttons(),
              ElementsAre(SeenInput{press, 1, 200, 300}, SeenInput{release, 1, 200, 300}));
}

TEST_F(InputTest, ADragEndsUnderAWindowManagersGrabAlthoughTheLayoutChanges) {
  input.post(MouseEvent{.kind = down, .location = {-300, 150}});
  ASSERT_THAT(presses(), ElementsAre(1));
  const XConnection& manager = client.connection();
  // During the grab the server holds back the requests of ordinary other connections, so a post
  // that waited for such a reply would hang. The grab belongs to the client's own connection,
  // which therefore still gets its events.
  const ServerGrab grab(manager);
  // The added line break leaves the resources as they were, but the server still announces a
  // changed property.
  manager.send(xcb_change_property, XCB_PROP_MODE_APPEND, manager.root(), XCB_ATOM_RESOURCE_MANAGER,
               XCB_ATOM_STRING, 8, 1, "\n");
  manager.sync();

  // The drag goes on while the desktop hears of the change.
  for (int step = 1; step <= 50; ++step) {
    input.post(MouseEvent{.kind = dragged, .location = {-300.0 + step, 150}});
    // One point is two pixels, so step 50 at point -250 must arrive at x = 300. Waiting at each
    // step shows that no part of the drag is held up.
    ASSERT_TRUE(waitUntil([&] { return client.input().back().x == 200 + 2 * step; }));
  }
  input.post(MouseEvent{.kind = up, .location = {-250, 150}});
  EXPECT_TRUE(waitUntil([&] { return client.input().back().kind == release; }));
}

TEST_F(InputTest, WithoutUinputThePenIsAMouse) {
  input.post(ProximityEvent{.entering = true});
  // With no fake alive, creating the tablet fails with EACCES. Both strokes arrive as button 1,
  // and the failure is logged once, not per stroke.
  for (const auto kind : {down, up, down, up}) {
    input.post(MouseEvent{.kind = kind, .location = {-300, 150}, .pen = TabletPoint{}});
  }
  EXPECT_THAT(presses(), ElementsAre(1, 1));
  EXPECT_EQ(log.count("cannot use /dev/uinput: Permission denied"), 1);
}

TEST_F(InputTest, ThePenBecomesATabletOnceTheServerHasIt) {
  // The fake has to live before the pen is first used, or creating the tablet would fail.
  const FakeUinput kernel;
  // The middle of an X screen of 2080x720.
  const auto post = [&](MouseEvent::Kind kind) {
    // In pixels this is ((120 + 400) * 2, 180 * 2) = (1040, 360), which lies inside the window
    // shown below. Half of the axis range of 65535, rounded, gives the 32768 expected at the end.
    input.post(MouseEvent{.kind = kind, .location = {120, 180}, .pen = TabletPoint{}});
  };
  client.show({1000, 300, 100, 100}, {});
  post(down);
  EXPECT_THAT(presses(), ElementsAre(1));
  // The tablet turns up in the middle of a stroke. The release must still go the way of its press,
  // or button 1 would stay down, so no report may appear yet.
  attachTablet();
  post(up);
  EXPECT_THAT(kernel.reports, testing::IsEmpty());

  post(down);
  input.post(ProximityEvent{.entering = false});
  EXPECT_THAT(presses(), testing::IsEmpty());
  // The last button event is still the release of the first stroke, which shows that the second
  // one did not reach the client as a mouse.
  EXPECT_EQ(client.buttons().back().kind, release);
  EXPECT_EQ(kernel.reports.at(0), "ABS_X=32768 ABS_Y=32768 BTN_TOOL_PEN=1");
  EXPECT_EQ(kernel.reports.back(), "BTN_TOOL_PEN=0");
}

// Positions run from 0 to 1 and tilts from -1 to 1, and values beyond are clamped: x = 2 becomes
// 65535, a tilt of 0.5 becomes 45 degrees and one of 7 becomes 90. A press with no pressure still
// reports 4095.
TEST(PenTablet, ReportsAStrokeAsATabletDoes) {
  const FakeUinput kernel;
  {
    PenTablet tablet({});
    tablet.enter({0, 1});
    tablet.post(moved, {0, 1}, {.tiltX = 0.5, .tiltY = -1});
    tablet.post(down, {1, 0}, {.pressure = 0});
    tablet.post(dragged, {2, -1}, {.pressure = 1LL << 40, .tiltX = 7});
    tablet.post(up, {1, 0}, {});
    tablet.leave();
    // After the pen has left, a release reports nothing.
    tablet.post(up, {1, 0}, {});
    // A press without a preceding enter first brings the pen into range by itself. The tablet is
    // then destroyed in mid-stroke, which adds the last two reports: the tip lifts, then the pen
    // leaves.
    tablet.post(down, {0, 0}, {.pressure = 30000});
  }
  EXPECT_THAT(kernel.capabilities,
              ElementsAre(Pair("ABS_PRESSURE", 65535), Pair("ABS_TILT_X", 90),
                          Pair("ABS_TILT_Y", 90), Pair("ABS_X", 65535), Pair("ABS_Y", 65535),
                          Pair("BTN_STYLUS", 1), Pair("BTN_TOOL_PEN", 1), Pair("BTN_TOUCH", 1)));
  EXPECT_THAT(
      kernel.reports,
      ElementsAre("ABS_X=0 ABS_Y=65535 BTN_TOOL_PEN=1",
                  "ABS_X=0 ABS_Y=65535 ABS_TILT_X=45 ABS_TILT_Y=-90 ABS_PRESSURE=0",
                  "ABS_X=65535 ABS_Y=0 ABS_TILT_X=0 ABS_TILT_Y=0 ABS_PRESSURE=4095 BTN_TOUCH=1",
                  "ABS_X=65535 ABS_Y=0 ABS_TILT_X=90 ABS_TILT_Y=0 ABS_PRESSURE=65535",
                  "ABS_X=65535 ABS_Y=0 ABS_TILT_X=0 ABS_TILT_Y=0 ABS_PRESSURE=0 BTN_TOUCH=0",
                  "BTN_TOOL_PEN=0", "ABS_X=0 ABS_Y=0 BTN_TOOL_PEN=1",
                  "ABS_X=0 ABS_Y=0 ABS_TILT_X=0 ABS_TILT_Y=0 ABS_PRESSURE=30000 BTN_TOUCH=1",
                  "ABS_PRESSURE=0 BTN_TOUCH=0", "BTN_TOOL_PEN=0"));
}

TEST_F(InputTest, ThePointersImageIsAStraightPngKeptUntilItChanges) {
  Pointer& pointer = desktop.pointer();
  pointer.image();
  // The colour is ARGB multiplied by its alpha of 128. Undoing that gives red 64 * 255 / 128 = 128
  // and green 32 * 255 / 128 = 64. At twice the scale, 24 pixels become 12 points and the hot spot
  // (6, 10) becomes (3, 5).
  client.setCursor(24, 0x80402000, 6, 10);
  ASSERT_TRUE(waitUntil([&] { return pointer.image() && pointer.image()->size == Size{12, 12}; }));
  const auto image = pointer.image();
  EXPECT_EQ(image->hotSpot, (Point{3, 5}));
  EXPECT_TRUE(waitUntil([&] { return pointer.image() == pointer.image(); }));

  png_image png{.version = PNG_IMAGE_VERSION};
  ASSERT_TRUE(png_image_begin_read_from_memory(&png, image->png.data(), image->png.size()));
  png.format = PNG_FORMAT_RGBA;
  Bytes rgba(PNG_IMAGE_SIZE(png));
  ASSERT_TRUE(png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr));
  // The PNG keeps all 24 pixels; only the size given beside it is in points.
  EXPECT_EQ(png.width, 24U);
  EXPECT_PRED2(looksLike, (Rgb{rgba[0], rgba[1], rgba[2]}), (Rgb{128, 64, 0}));
  EXPECT_EQ(rgba[3], 128);
}

}  // namespace
}  // namespace tessary
