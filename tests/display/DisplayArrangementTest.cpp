/*
 * Checks how a display's place is stored under its name, handed to the desktop, and adapted when
 * the display returns with another size. The first two tests go through fake defaults and
 * displays; the last calls the static calculation directly with a table of rectangles, so it needs
 * no platform.
 */
#include <gmock/gmock.h>

#include "display/DisplayArrangement.h"
#include "support/session/FakePlatform.h"

namespace tessary {
namespace {

using Side = DisplayArrangement::Side;
using Integers = UserDefaults::Integers;

constexpr Rect kMain{{0, 0}, {1920, 1080}};

TEST(DisplayArrangement, StoresAPlacementWithItsSideAndIgnoresMalformedOnes) {
  FakePlatform platform;
  const DisplayArrangement arrangement(platform.defaults, platform.displays);
  const auto stored = [&] { return platform.defaults.get<Integers>("displayOrigin.pad"); };

  arrangement.save({1920, 1080}, {800, 600}, "pad");
  // The numbers are x, y, width, height and side. The point (1920, 1080) is both right of the main
  // display and below it, and 1 stands for right.
  EXPECT_EQ(stored(), (Integers{1920, 1080, 800, 600, 1})) << "at a corner, right wins";
  // This place is clearly below, which stores 3; the next save at the corner then keeps that side.
  arrangement.save({100, 1080}, {800, 600}, "pad");
  arrangement.save({1920, 1080}, {800, 600}, "pad");
  EXPECT_EQ(stored()->back(), 3) << "unless the display was below before";
  // Fractions are cut towards zero, and a place that touches nothing is stored without a side.
  arrangement.save({5000.9, -7.9}, {800, 600}, "pad");
  EXPECT_EQ(stored(), (Integers{5000, -7, 800, 600}));

  // An unknown side is dropped but the place is still read; a wrong count of numbers voids the
  // whole entry.
  platform.defaults.set("displayOrigin.pad", Integers{1, 2, 3, 4, 7});
  EXPECT_EQ(arrangement.load("pad")->side, std::nullopt);
  for (const Integers& malformed : {Integers{1, 2, 3}, Integers{1, 2, 3, 4, 0, 0}}) {
    platform.defaults.set("displayOrigin.pad", malformed);
    EXPECT_EQ(arrangement.origin({800, 600}, "pad", std::nullopt), std::nullopt);
  }
}

TEST(DisplayArrangement, TellsTheDesktopEverySavedPlace) {
  FakePlatform platform;
  const DisplayArrangement arrangement(platform.defaults, platform.displays);
  platform.defaults.set("displayOrigin.phone", Integers{1, 2, 3});
  // A valid value under a key that merely begins alike: without the dot it names no display, so it
  // must not show up among the places.
  platform.defaults.set("displayOriginal", Integers{1, 2, 3, 4});
  arrangement.save({1920, 0}, {800, 600}, "slate");
  EXPECT_THAT(platform.displays.places,
              testing::ElementsAre(testing::Pair("slate", Rect{{1920, 0}, {800, 600}})));
  arrangement.save({2720, 0}, {1024, 768}, "pad");
  EXPECT_THAT(platform.displays.places,
              testing::ElementsAre(testing::Pair("pad", Rect{{2720, 0}, {1024, 768}}),
                                   testing::Pair("slate", Rect{{1920, 0}, {800, 600}})));
}

TEST(DisplayArrangement, ADisplayOfAnotherSizeKeepsItsNeighbour) {
  struct Case {
    const char* name;
    Rect saved;
    std::vector<Rect> others;
    std::optional<Rect> current;
    Point expected;
  };
  // Fills x 1920 to 2920, so it takes the spot right of the main display.
  const Rect beside{{1920, 0}, {1000, 1000}};
  // The returning display is 800 by 600 throughout. On the left, 1000 wide at x -1000 touches x 0,
  // so 800 wide goes to -800. On the right, y -700 to 300 shares 300 with the main display, and y
  // -300 keeps that. The longer contact is 500 below against 300 beside, so y becomes 3500 - 600 =
  // 2900. With no contact the centre stays: 5000 + 500 - 400 = 5100.
  const Case cases[] = {
      {"same size", {{7, 9}, {800, 600}}, {kMain}, {}, {7, 9}},
      {"left", {{-1000, 50}, {1000, 700}}, {kMain}, {}, {-800, 50}},
      {"above", {{300, -700}, {1000, 700}}, {kMain}, {}, {300, -600}},
      {"right, keeps the shared edge", {{1920, -700}, {1000, 1000}}, {kMain}, {}, {1920, -300}},
      {"beyond a neighbour", {{2920, 100}, {500, 500}}, {kMain, beside}, {}, {2920, 100}},
      {"the longer contact wins",
       {{3000, 3000}, {500, 500}},
       {{{3500, 3200}, {900, 900}}, {{3000, 3500}, {500, 100}}},
       {},
       {3000, 2900}},
      {"a tie goes to the side",
       {{3000, 3000}, {500, 500}},
       {{{3000, 3500}, {500, 100}}, {{3500, 3000}, {900, 500}}},
       {},
       {2700, 3000}},
      {"touching nothing", {{5000, 5000}, {1000, 1000}}, {kMain}, {}, {5100, 5200}},
      {"its old place is taken",
       {{1920, 0}, {800, 600}},
       {kMain, beside},
       Rect{{-500, 0}, {500, 500}},
       {-800, 0}},
      {"a place that touches nothing gives way to the old contact",
       {{5000, 5000}, {800, 600}},
       {kMain},
       Rect{{1920, 0}, {500, 500}},
       {1920, 0}},
      {"a way out that touches nothing is no fit either",
       {{1920, 0}, {800, 600}},
       {kMain, beside},
       Rect{{-500, 2000}, {500, 500}},
       {1920, 0}},
      {"a place that another display has is no fit",
       {{1800, 0}, {800, 600}},
       {kMain},
       Rect{{1920, 0}, {500, 500}},
       {1920, 0}},
  };
  for (const Case& c : cases) {
    // The saved place comes without a side here, so the contact has to follow from the rectangles
    // alone.
    EXPECT_EQ(DisplayArrangement::origin({800, 600}, {c.saved, {}}, kMain, c.others, c.current),
              c.expected)
        << c.name;
  }
}

}  // namespace
}  // namespace tessary
