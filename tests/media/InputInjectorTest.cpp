/*
 * Feeds touches, scrolls and pencil phases to an injector for one display and checks the events
 * that reach a fake platform. Positions come in as fractions of the display and go out as points
 * on the desktop. The injector remembers what is pressed, so the tests also cover stray phases, a
 * display that goes away and the destruction of the injector in mid-press. Time comes from a
 * scheduler moved by hand, which makes the tap intervals exact.
 */
#include <gmock/gmock.h>

#include <numbers>

#include "media/InputInjector.h"
#include "support/session/FakePlatform.h"

namespace tessary {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using Kind = MouseEvent::Kind;

// A right angle in radians, the altitude of a pencil without tilt.
constexpr double kUpright = std::numbers::pi / 2;

class InputInjectorTest : public testing::Test, public FakePlatform {
 protected:
  InputInjectorTest() {
    // The fraction (0.25, 1.01) becomes (-1000 + 250, 100 + 808) = (-750, 908). The mode has two
    // pixels to a point, which halves scroll distances.
    displays.monitors[2] = {.bounds = {{-1000, 100}, {1000, 800}}, .mode = {1000, 800, 2000, 1600}};
    injector.emplace(2, displays, input, scheduler.clock());
  }

  void pencil(const char* phase, double x, double pressure = 0.5) {
    injector->handlePencil(phase, x, 0.5, pressure, 0, kUpright, 0);
  }
  /// The mouse events since the last call.
  std::vector<std::pair<Kind, int>> posted() {
    std::vector<std::pair<Kind, int>> events;
    // The exchange empties the list, so each event is returned once.
    for (const auto& event : std::exchange(input.mouse, {})) {
      events.emplace_back(event.kind, event.clickState);
    }
    return events;
  }

  std::optional<InputInjector> injector;
};

TEST_F(InputInjectorTest, ATouchIsTheLeftButton) {
  injector->handleTouch("moved", 0.25, 1.01);
  EXPECT_EQ(input.mouse.back().location, (Point{-750, 908}));
  // The first "ended" has no press to release and the unknown phase is ignored, so seven phases
  // give five events. A cancelled touch is released with a click count of 0, which marks it as no
  // click.
  for (const char* phase : {"ended", "began", "moved", "wiggled", "ended", "began", "cancelled"}) {
    injector->handleTouch(phase, 0.25, 0.5);
  }
  EXPECT_THAT(posted(), ElementsAre(FieldsAre(Kind::moved, 1), FieldsAre(Kind::down, 1),
                                    FieldsAre(Kind::dragged, 1), FieldsAre(Kind::up, 1),
                                    FieldsAre(Kind::down, 1), FieldsAre(Kind::up, 0)));
}

TEST_F(InputInjectorTest, ScrollsAreInPointsAndAbsurdValuesAreClamped) {
  injector->handleScroll(-5, 3);
  injector->handleScroll(1e300, -1e300);
  // The vertical distance comes first: 3 pixels are 1.5 points and round to 2, and -5 are -2.5 and
  // round to -3.
  EXPECT_THAT(input.scrolls, ElementsAre(FieldsAre(2, -3), FieldsAre(INT32_MIN, INT32_MAX)));
  pencil("down", 1e308, 1e300);
  EXPECT_EQ(input.mouse.back().location.x, INT32_MAX);
  EXPECT_EQ(input.mouse.back().pen->pressure, 65535);
}

TEST_F(InputInjectorTest, ThePencilCarriesPressureAndTiltAndEntersProximityOnce) {
  injector->handlePencil("down", 0, 0, 0.5, kUpright, kUpright / 2, 0);
  EXPECT_EQ(input.mouse.back().pen->pressure, 32768);
  EXPECT_DOUBLE_EQ(input.mouse.back().pen->tiltX, 0.5);
  EXPECT_NEAR(input.mouse.back().pen->tiltY, 0, 1e-12);
  injector->handleProximity(true, 0, 0);
  pencil("move", 0.1);
  // A hover while the tip is down ends the stroke: the release comes before the move, and the "up"
  // that follows adds no second release.
  pencil("hover", 0.2);
  EXPECT_EQ(input.mouse.back().pen->pressure, 0);
  pencil("up", 0.2);
  EXPECT_THAT(posted(), ElementsAre(FieldsAre(Kind::down, 1), FieldsAre(Kind::dragged, 0),
                                    FieldsAre(Kind::up, 1), FieldsAre(Kind::moved, 0)));
  // The first "down" already brought the pencil into proximity, so the explicit call adds nothing.
  EXPECT_EQ(input.proximity.size(), 1);
}

TEST_F(InputInjectorTest, PencilTapsCountUpWhileTheyAreCloseInTimeAndPlace) {
  // The display is 1000 points wide, so 0.003 is 3 points, still close enough, and 0.005 is 5, too
  // far. A pause of 500 ms still counts and one of 501 ms does not.
  const auto tap = [&](Duration pause, double downAt, double upAt) {
    scheduler.advance(pause);
    pencil("down", downAt);
    pencil("up", upAt);
    return input.mouse.back().clickState;
  };
  EXPECT_EQ(tap(0s, 0.5, 0.5), 1);
  EXPECT_EQ(tap(500ms, 0.503, 0.5), 2);
  EXPECT_EQ(tap(200ms, 0.5, 0.6), 3) << "a drag keeps the count of its press";
  EXPECT_EQ(tap(200ms, 0.5, 0.5), 1) << "but ends the series";
  EXPECT_EQ(tap(501ms, 0.5, 0.5), 1);
  EXPECT_EQ(tap(200ms, 0.505, 0.505), 1);
}

TEST_F(InputInjectorTest, ADroppedInjectorLetsGoOfEverything) {
  injector->handleTouch("began", 0.5, 0.5);
  pencil("down", 0.5);
  // Discards the two presses, so that what follows shows only the releases made by the
  // destruction.
  posted();
  injector.reset();
  EXPECT_THAT(posted(), ElementsAre(FieldsAre(Kind::up, 0), FieldsAre(Kind::up, 1)));
  EXPECT_FALSE(input.proximity.back().entering);
}

TEST_F(InputInjectorTest, ADisplayThatIsOffTakesNoPressButStillReleases) {
  injector->handleTouch("began", 0.5, 0.5);
  displays.monitors.erase(2);
  injector->handleTouch("ended", 0.1, 0.1);
  // Without the display a fraction can no longer be turned into points, so the release falls where
  // the button was pressed: (-1000 + 500, 100 + 400).
  EXPECT_EQ(input.mouse.back().location, (Point{-500, 500}));
  injector->handleTouch("began", 0.5, 0.5);
  pencil("down", 0.5);
  EXPECT_THAT(posted(), ElementsAre(FieldsAre(Kind::down, 1), FieldsAre(Kind::up, 1)));
}

}  // namespace
}  // namespace tessary
