#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <regex>

#include "display/DisplayArrangement.h"
#include "support/x11/MonitorWatcher.h"
#include "support/x11/WindowManager.h"
#include "system/session/RealSession.h"

namespace tessary {
namespace {

using Integers = UserDefaults::Integers;

/// One of the user's devices. Its panel has twice as many pixels as its display has points.
struct Device {
  std::string name;
  std::uint32_t serial = 0;
  int pointsWide = 0;
  int pointsHigh = 0;
};

/// In the order in which the user put their displays, left to right beside the main monitor.
const std::array<Device, 3> kDevices{
    {{"Tab", 0, 800, 600}, {"Slate", 1, 960, 600}, {"Pad", 2, 1024, 768}}};
constexpr std::size_t kTab = 0;
constexpr std::size_t kSlate = 1;
constexpr std::size_t kPad = 2;

const PixelRect kMain{0, 0, 1280, 720};
/// Where each stands at its saved place, on a desktop at 96 to the inch.
const std::array<PixelRect, 3> kSaved{
    {{1280, 0, 800, 600}, {2080, 0, 960, 600}, {3040, 0, 1024, 768}}};

/// As the fixture's `places()` gives them.
std::vector<std::string> placesOf(const std::vector<PixelRect>& rects) {
  std::vector<std::string> places;
  for (const PixelRect& rect : rects) {
    places.push_back(fmt::format("{}x{}+{}+{}", rect.width, rect.height, rect.x, rect.y));
  }
  std::ranges::sort(places);
  return places;
}

/// The monitors as a window manager read them at one burst of RandR events.
using Layout = std::vector<std::string>;

struct Monitor {
  std::string name;
  PixelRect rect;
};

Monitor monitorOf(const std::string& read) {
  // "name WxH+X+Y WxHmm", and a name may hold spaces.
  static const std::regex kMonitor(R"((.+) (\d+)x(\d+)\+(\d+)\+(\d+) \d+x\d+mm)");
  std::smatch match;
  if (!std::regex_match(read, match, kMonitor)) return {read, {}};
  return {match[1],
          {std::stoi(match[4]), std::stoi(match[5]), std::stoi(match[2]), std::stoi(match[3])}};
}

/// What a user who put the displays main | Tab | Slate | Pad would find wrong in `layout`: ours
/// overlapping, out of that order, or apart from the desktop, which they join `gap` pixels right
/// of the main monitor. Empty when nothing is.
std::string faultIn(const Layout& layout, int gap) {
  std::vector<Monitor> monitors;
  std::ranges::transform(layout, std::back_inserter(monitors), monitorOf);
  const auto main = std::ranges::find_if(
      monitors, [](const Monitor& monitor) { return monitor.name == "DUMMY0"; });
  if (main == monitors.end()) return "no main monitor";
  const PixelRect mainAndGap{main->rect.x, main->rect.y, main->rect.width + gap, main->rect.height};
  if (gap > 0) {
    monitors.push_back({"the gap", {main->rect.right(), main->rect.y, gap, main->rect.height}});
  }
  for (auto one = monitors.begin(); one != monitors.end(); ++one) {
    for (auto other = std::next(one); other != monitors.end(); ++other) {
      if (one->rect.overlaps(other->rect)) return one->name + " overlaps " + other->name;
    }
  }
  std::vector<const Monitor*> ours;
  for (const Device& device : kDevices) {
    const auto shown = std::ranges::find(monitors, "Brightweave — " + device.name, &Monitor::name);
    if (shown != monitors.end()) ours.push_back(&*shown);
  }
  for (std::size_t index = 1; index < ours.size(); ++index) {
    if (ours[index]->rect.x < ours[index - 1]->rect.right()) {
      return ours[index]->name + " is not right of " + ours[index - 1]->name;
    }
  }
  // The displays that touch the piece join it, until none is left that does.
  std::vector<PixelRect> piece{mainAndGap};
  std::vector<const Monitor*> apart = ours;
  for (bool grew = true; grew;) {
    grew = false;
    for (auto monitor = apart.begin(); monitor != apart.end();) {
      const PixelRect rect = (*monitor)->rect;
      if (std::ranges::none_of(piece, [&](const PixelRect& in) { return in.touches(rect); })) {
        ++monitor;
        continue;
      }
      piece.push_back(rect);
      monitor = apart.erase(monitor);
      grew = true;
    }
  }
  return apart.empty() ? "" : apart.front()->name + " stands apart";
}

/// The user's three devices through real sessions, on a desktop where a real window manager and
/// another client read the monitors at each burst of RandR events. Places are saved for all three.
class ThreeDevices : public RealSession {
 protected:
  ThreeDevices() {
    options.mode = CaptureMode::extend;
    savePlaces(1280, 0);
  }

  /// Saves main | Tab | Slate | Pad along the top of a main monitor `mainPointsWide` wide, `gap`
  /// points between it and Tab, as the display layer saves them: with the side of the main monitor
  /// on which a display touches it.
  void savePlaces(int mainPointsWide, int gap) {
    int x = mainPointsWide + gap;
    for (std::size_t device = 0; device < kDevices.size(); ++device) {
      saved_[device] = {x, 0, kDevices[device].pointsWide, kDevices[device].pointsHigh};
      if (x == mainPointsWide) {
        saved_[device].push_back(static_cast<std::int64_t>(DisplayArrangement::Side::right));
      }
      defaults.set(keyOf(device), saved_[device]);
      x += kDevices[device].pointsWide;
    }
  }
  static std::string keyOf(std::size_t device) {
    return fmt::format("displayOrigin.serial-{:08x}", kDevices[device].serial);
  }
  testing::AssertionResult placesAreSaved() const {
    for (std::size_t device = 0; device < kDevices.size(); ++device) {
      const auto stored = defaults.get<Integers>(keyOf(device));
      if (stored != saved_[device]) {
        return testing::AssertionFailure()
               << kDevices[device].name << " is saved at " << testing::PrintToString(stored);
      }
    }
    return testing::AssertionSuccess();
  }

  static std::string helloOf(std::size_t device, bool turned = false) {
    const int wide = 2 * kDevices[device].pointsWide;
    const int high = 2 * kDevices[device].pointsHigh;
    return turned ? helloText(high, wide) : helloText(wide, high);
  }
  /// The device's session starts, and its receiver says hello.
  ScriptedReceiver& arrive(std::size_t device) {
    options.name = kDevices[device].name;
    ScriptedReceiver& receiver = connect(kDevices[device].serial, helloOf(device));
    sessionOf_[device] = std::prev(sessions.end());
    return receiver;
  }
  void leave(std::size_t device) { sessions.erase(sessionOf_.at(device)); }

  /// The output on which a monitor stands at `rect`.
  std::string outputAt(const PixelRect& rect) const {
    const std::string place = placesOf({rect}).front();
    for (const std::string& monitor : server.monitors()) {
      if (monitor.ends_with(" " + place)) return monitor.substr(0, monitor.find(' '));
    }
    return "";
  }

  /// How often the layout that the window manager read changed since the last call. Each layout
  /// that it read is checked for faults, with the user's `gap` between the main monitor and ours.
  int layoutChangesRead(int gap = 0) {
    int changes = 0;
    for (Layout& layout : watcher.seen()) {
      EXPECT_EQ(faultIn(layout, gap), "") << fmt::format("{}", fmt::join(layout, ", "));
      if (layout != lastRead_) ++changes;
      lastRead_ = std::move(layout);
    }
    return changes;
  }
  void forgetLayoutsRead() {
    const std::vector<Layout> seen = watcher.seen();
    if (!seen.empty()) lastRead_ = seen.back();
  }

  const WindowManager windowManager{server};
  MonitorWatcher watcher{server};

 private:
  std::array<Integers, kDevices.size()> saved_;
  std::map<std::size_t, std::list<WatchedSender>::iterator> sessionOf_;
  Layout lastRead_;
};

TEST_F(ThreeDevices, TurningTheMiddleOneMovesTheLastAlongAndBack) {
  // Pad comes first and takes the first spare output, so that the outputs do not stand in the
  // user's order. What the window manager reads while they come is another test's concern.
  ScriptedReceiver& pad = arrive(kPad);
  ASSERT_TRUE(until([&] { return places().size() == 2; }));
  arrive(kTab);
  ASSERT_TRUE(until([&] { return places().size() == 3; }));
  ScriptedReceiver& slate = arrive(kSlate);
  ASSERT_TRUE(placesBecome(placesOf({kMain, kSaved[kTab], kSaved[kSlate], kSaved[kPad]})));
  forgetLayoutsRead();

  struct Turn {
    bool isPortrait;
    PixelRect slate;
    PixelRect pad;
    Rgb slateColour;
    Rgb padColour;
  };
  for (const Turn& turn : {Turn{true, {2080, 0, 600, 960}, {2680, 0, 1024, 768}, kGreen, kRed},
                           Turn{false, kSaved[kSlate], kSaved[kPad], kBlue, kGreen}}) {
    SCOPED_TRACE(turn.isPortrait ? "portrait" : "landscape");
    slate.say(helloOf(kSlate, turn.isPortrait));
    ASSERT_TRUE(placesBecome(placesOf({kMain, kSaved[kTab], turn.slate, turn.pad})));
    // Once both show what stands there, the change is over.
    client.show(turn.slate, turn.slateColour);
    client.show(turn.pad, turn.padColour);
    EXPECT_TRUE(shows(slate, {turn.slate.width * 2, turn.slate.height * 2}, turn.slateColour));
    EXPECT_TRUE(shows(pad, {2048, 1536}, turn.padColour));
    EXPECT_EQ(layoutChangesRead(), 1);
    EXPECT_TRUE(placesAreSaved());
  }
}

TEST_F(ThreeDevices, WithTheFirstLeftOutTheOthersCloseUpInTheUsersOrder) {
  const std::string before = server.configuration();
  const PixelRect slateAt{1280, 0, 960, 600};
  const PixelRect padAt{2240, 0, 1024, 768};
  client.show(slateAt, kGreen);
  client.show(padAt, kBlue);
  for (const bool isSlateFirst : {true, false}) {
    SCOPED_TRACE(isSlateFirst ? "Slate first" : "Pad first");
    ScriptedReceiver& first = arrive(isSlateFirst ? kSlate : kPad);
    // The second says hello while the first one's display is still being put in place.
    ASSERT_TRUE(until([&] { return places().size() == 2; }));
    ScriptedReceiver& second = arrive(isSlateFirst ? kPad : kSlate);
    ASSERT_TRUE(placesBecome(placesOf({kMain, slateAt, padAt})));
    EXPECT_TRUE(shows(isSlateFirst ? first : second, {1920, 1200}, kGreen));
    EXPECT_TRUE(shows(isSlateFirst ? second : first, {2048, 1536}, kBlue));
    layoutChangesRead();
    EXPECT_TRUE(placesAreSaved());
    endSessions();
    EXPECT_EQ(server.configuration(), before);
  }
  layoutChangesRead();
}

TEST_F(ThreeDevices, AllAtOnceInAnyOrderStandWhereTheUserPutThem) {
  const std::string before = server.configuration();
  const std::vector<std::string> saved =
      placesOf({kMain, kSaved[kTab], kSaved[kSlate], kSaved[kPad]});
  const std::array<Rgb, 3> colours{kRed, kGreen, kBlue};
  std::array<std::size_t, 3> order{kTab, kSlate, kPad};
  do {
    SCOPED_TRACE(fmt::format("{}, {}, {}", kDevices[order[0]].name, kDevices[order[1]].name,
                             kDevices[order[2]].name));
    std::array<ScriptedReceiver*, 3> receiverOf{};
    for (const std::size_t device : order) receiverOf[device] = &arrive(device);
    ASSERT_TRUE(placesBecome(saved));
    for (std::size_t device = 0; device < kDevices.size(); ++device) {
      client.show(kSaved[device], colours[device]);
      EXPECT_TRUE(shows(*receiverOf[device], {kSaved[device].width * 2, kSaved[device].height * 2},
                        colours[device]));
    }
    layoutChangesRead();
    EXPECT_EQ(places(), saved);
    EXPECT_TRUE(placesAreSaved());
    endSessions();
    EXPECT_EQ(server.configuration(), before);
  } while (std::ranges::next_permutation(order).found);
  layoutChangesRead();
}

TEST_F(ThreeDevices, AGapThatTheUserMadeStaysWhileTheFirstIsAwayAndAfter) {
  constexpr int kGap = 80;
  savePlaces(1280, kGap);
  std::array<PixelRect, 3> savedAt = kSaved;
  for (PixelRect& rect : savedAt) rect.x += kGap;
  const std::vector<std::string> saved = placesOf({kMain, savedAt[0], savedAt[1], savedAt[2]});
  for (std::size_t device = 0; device < kDevices.size(); ++device) {
    arrive(device);
    ASSERT_TRUE(until([&] { return places().size() == device + 2; }));
  }
  ASSERT_TRUE(placesBecome(saved));
  layoutChangesRead(kGap);

  leave(kTab);
  ASSERT_TRUE(placesBecome(placesOf({kMain, {1360, 0, 960, 600}, {2320, 0, 1024, 768}})));
  layoutChangesRead(kGap);
  EXPECT_TRUE(placesAreSaved());

  const ScriptedReceiver& tab = arrive(kTab);
  ASSERT_TRUE(placesBecome(saved));
  client.show(savedAt[kTab], kGreen);
  EXPECT_TRUE(shows(tab, {1600, 1200}, kGreen));
  layoutChangesRead(kGap);
  EXPECT_EQ(places(), saved);
  EXPECT_TRUE(placesAreSaved());
}

TEST_F(ThreeDevices, APlaceThatTheUserGivesByHandIsSavedAndKeptToThePixel) {
  server.setDpi(192);
  ASSERT_TRUE(until([&] {
    return desktop.displays().bounds(desktop.displays().mainDisplay()).size.width == 640;
  }));
  savePlaces(640, 0);
  const PixelRect tabSaved{1280, 0, 1600, 1200};
  arrive(kTab);
  ASSERT_TRUE(placesBecome(placesOf({kMain, tabSaved})));

  // Half a point lower, which the saved place rounds to the nearest whole one.
  const PixelRect tabMoved = tabSaved.movedBy(0, 101);
  server.xrandr({"--output", outputAt(tabSaved), "--pos", "1280x101"});
  ASSERT_TRUE(until([&] {
    return defaults.get<Integers>(keyOf(kTab)) == Integers{640, 51, 800, 600, 1};
  })) << testing::PrintToString(defaults.get<Integers>(keyOf(kTab)));

  const PixelRect slateSaved{2880, 0, 1920, 1200};
  const ScriptedReceiver& slate = arrive(kSlate);
  ASSERT_TRUE(placesBecome(placesOf({kMain, tabMoved, slateSaved})));
  client.show(slateSaved, kBlue);
  EXPECT_TRUE(shows(slate, {1920, 1200}, kBlue));
  leave(kSlate);
  ASSERT_TRUE(placesBecome(placesOf({kMain, tabMoved})));
  EXPECT_EQ(defaults.get<Integers>(keyOf(kTab)), (Integers{640, 51, 800, 600, 1}));
  EXPECT_EQ(defaults.get<Integers>(keyOf(kSlate)), (Integers{1440, 0, 960, 600}));
}

}  // namespace
}  // namespace tessary
