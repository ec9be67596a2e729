#include <gmock/gmock.h>

#include "linux/x11/Placement.h"

namespace tessary {

static void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y;
}

namespace {

using Placement::Neighbour;

constexpr PixelRect kMain{0, 0, 1000, 800};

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
  for (auto [what, old, resized, others, othersAfter] : cases) {
    others.push_back({kMain});
    othersAfter.push_back(kMain);
    EXPECT_EQ(Placement::resize(old, resized.width, resized.height, kMain, others), resized)
        << what;
    for (std::size_t i = 0; i < others.size(); ++i)
      EXPECT_EQ(others[i].rect, othersAfter[i]) << what;
  }
}

}  // namespace
}  // namespace tessary
