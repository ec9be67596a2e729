/*
 * Checks the arithmetic that keeps displays together around a primary one, using plain rectangles
 * and no display server. One function finds a place for a single display, one resizes a display
 * and shifts its neighbours, and one rearranges all of ours between their present places and their
 * homes. Each test is a table whose rows start with the text printed on failure.
 */
#include <gmock/gmock.h>

#include "linux/x11/Placement.h"

namespace tessary {

// GoogleTest finds this through the namespace of its argument. That lookup passes over unnamed
// namespaces, so the function has to stand outside the one below.
static void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y;
}

namespace {

using Placement::Neighbour;
using Placement::Ours;

constexpr PixelRect kMain{0, 0, 1000, 800};

// A gap of 100 is left alone, but one of 1000 is closed, from x = -1600 to -600. A rectangle that
// overlaps moves out: the one from y = -300 to 100 rises by 100 to sit on the main display's top
// edge.
TEST(Placement, SettlesOnAFreePlaceNearTheDesktop) {
  const std::vector<Neighbour> others{{kMain}, {{1000, 0, 500, 400}, true}};
  const struct {
    const char* what;
    PixelRect wanted, settled;
  } cases[] = {
      {"free", {-600, 100, 600, 400}, {-600, 100, 600, 400}},
      {"a small gap", {-700, 0, 600, 400}, {-700, 0, 600, 400}},
      {"taken by another display", {1000, 0, 600, 400}, {1500, 0, 600, 400}},
      {"partly on the main one", {100, -300, 600, 400}, {100, -400, 600, 400}},
      {"exactly on the main one", kMain, {1500, 0, 1000, 800}},
      {"behind a display that has gone", {-1600, 50, 600, 400}, {-600, 50, 600, 400}},
      {"far off a corner", {-3000, 9000, 600, 400}, {0, 800, 600, 400}},
  };
  for (const auto& [what, wanted, settled] : cases) {
    EXPECT_EQ(Placement::settle(wanted, kMain, others), settled) << what;
  }
}

TEST(Placement, ResizingKeepsTheDesktopInOnePiece) {
  // The edge that faces the main display stays put: on the left, growing from 400 to 600 moves x
  // from -400 to -600. Neighbours marked true follow the far edge. One marked false stays, so the
  // resized display itself moves past it to 1700.
  const struct {
    const char* what;
    PixelRect old, resized;
    std::vector<Neighbour> others;
    std::vector<PixelRect> othersAfter;
  } cases[] = {
      {"on the left it grows leftward", {-400, 0, 400, 600}, {-600, 0, 600, 400}, {}, {}},
      {"above it shrinks downward", {0, -600, 400, 600}, {0, -400, 600, 400}, {}, {}},
      {"a row is pushed along",
       {1000, 0, 400, 600},
       {1000, 0, 600, 400},
       {{{1700, 0, 300, 300}, true}, {{1400, 0, 300, 300}, true}},
       {{1900, 0, 300, 300}, {1600, 0, 300, 300}}},
      {"a gap is closed",
       {1000, 0, 600, 400},
       {1000, 0, 400, 600},
       {{{1600, 0, 300, 300}, true}},
       {{1400, 0, 300, 300}}},
      {"a loose display makes way",
       {1000, 0, 400, 600},
       {1000, 0, 600, 400},
       {{{1450, 0, 300, 300}, true}},
       {{1600, 0, 300, 300}}},
      {"the user's monitor does not",
       {1000, 0, 400, 600},
       {1700, 0, 600, 400},
       {{{1400, 0, 300, 300}, false}},
       {{1400, 0, 300, 300}}},
  };
  // The row is copied because resize moves the rectangles in the list of others.
  for (auto [what, old, resized, others, othersAfter] : cases) {
    // The main display joins both lists unchanged, so every row also checks that it does not move.
    others.push_back({kMain});
    othersAfter.push_back(kMain);
    EXPECT_EQ(Placement::resize(old, resized.width, resized.height, kMain, others), resized)
        << what;
    for (std::size_t i = 0; i < others.size(); ++i)
      EXPECT_EQ(others[i].rect, othersAfter[i]) << what;
  }
}

TEST(Placement, ArrangingKeepsEachDisplayAtHomeAndTheDesktopInOnePiece) {
  constexpr PixelRect kUsers{1600, 0, 300, 300};
  const auto at = [](int x, int y, int width = 500, int height = 400) {
    return PixelRect{x, y, width, height};
  };
  // Each of ours has its present place, then its home, then optionally false if the user set it
  // apart. The moving one is an index into that list. A gap of 100 stays and one of 600 closes,
  // unless the display was set apart or touches a fixed monitor.
  const struct {
    const char* what;
    std::vector<Ours> ours;
    std::optional<std::size_t> moving;
    std::vector<PixelRect> arranged;
    std::vector<PixelRect> fixed = {};
  } cases[] = {
      {"one goes home once the display that it touches there has come",
       {{at(1000, 0), at(1600, 0)}, {at(1500, 0, 600), at(1000, 0, 600)}},
       1,
       {at(1600, 0), at(1000, 0, 600)}},
      {"and stays away while its home touches nothing",
       {{at(1000, 0), at(1600, 0)}},
       {},
       {at(1000, 0)}},
      {"one at home is not pushed aside",
       {{at(1000, 0), at(1000, 0)}, {at(1500, 0, 600), at(1000, 0, 600)}},
       1,
       {at(1000, 0), at(1500, 0, 600)}},
      {"the moving one settles near the desktop", {{at(1500, 0), at(3000, 0)}}, 0, {at(1000, 0)}},
      {"one that lost its neighbour closes up", {{at(1600, 0), at(1600, 0)}}, {}, {at(1000, 0)}},
      {"below, upwards", {{at(100, 1200), at(100, 1200)}}, {}, {at(100, 800)}},
      {"a row closes up together",
       {{at(1600, 0, 300), at(1600, 0, 300)}, {at(1900, 0, 300), at(1900, 0, 300)}},
       {},
       {at(1000, 0, 300), at(1300, 0, 300)}},
      {"pieces close up in order, nearest first",
       {{at(2400, 0, 300), at(2400, 0, 300)}, {at(1600, 0, 300), at(1600, 0, 300)}},
       {},
       {at(1300, 0, 300), at(1000, 0, 300)}},
      {"a gap that a user may leave stays", {{at(1100, 0), at(1100, 0)}}, {}, {at(1100, 0)}},
      {"one that the user set apart stays", {{at(3000, 0), at(3000, 0), false}}, {}, {at(3000, 0)}},
      {"one joined to the user's monitor stays with it",
       {{at(1900, 0), at(1900, 0)}},
       {},
       {at(1900, 0)},
       {kUsers}},
  };
  for (auto [what, ours, moving, arranged, fixed] : cases) {
    fixed.push_back(kMain);
    Placement::arrange(ours, fixed, kMain, moving);
    std::vector<PixelRect> rects;
    // Only the present places are compared, in the order in which the displays were given.
    for (const Ours& one : ours) rects.push_back(one.rect);
    EXPECT_EQ(rects, arranged) << what;
  }
}

}  // namespace
}  // namespace tessary
