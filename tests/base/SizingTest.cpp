/*
 * Checks the arithmetic that turns a panel's size and a receiver's limits into a desktop, a canvas
 * and an encoded stream. A display choice first becomes a desktop plan; the outcome then weighs
 * that plan against what the stream can carry. Most tests are tables of inputs and exact results,
 * because rounding to even sides and the order in which limits apply are what a change is
 * likeliest to upset. The rest cover frame pacing, stored choices and extreme inputs.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "base/sizing/DesktopPolicy.h"
#include "base/sizing/DisplaySizeStore.h"
#include "base/sizing/FrameRateLimiter.h"
#include "base/sizing/VirtualCanvasSizing.h"
#include "support/MemoryDefaults.h"

namespace tessary {

namespace {

using Stream = VideoStreamConfiguration;
using enum StreamQuality;
using enum DisplaySize;

// Sets the capability list and leaves the other limits unset. An empty list is not the same as no
// list: it means nothing can be decoded, whereas without a list h264 is still assumed.
ReceiverLimits decodes(std::vector<VideoCapability> capabilities) {
  return {.receiverCapabilities = std::move(capabilities)};
}

// Size is favoured over rate. With 518,400 pixels per second, full HD would need 2,073,600 even at
// one frame, so the picture shrinks to 960 by 540 at 1 fps. With 62,208,000 the size stays and the
// rate falls to 30. Capability entries are weighed one by one, so a full-size 30 fps entry beats a
// 1280-wide one. A capability list overrides the legacy ceiling, and a display rate of 0 counts as
// unset.
TEST(StreamSelection, KeepsWithinEveryLimit) {
  const VideoCapability h264{.codec = "h264"};
  const VideoCapability slow{.codec = "h264", .maxFrameRate = 30};
  const VideoCapability small{.codec = "h264", .maxWidth = 1280};
  const PixelSize hd{1920, 1080};
  const struct {
    PixelSize source;
    const char* codec;
    ReceiverLimits limits;
    PixelSize size;
    int rate;
  } cases[] = {
      {{5120, 2880}, "h264", {}, {4096, 2304}, 55},
      {{3840, 2160}, "h264", {}, {3840, 2160}, 60},
      {{1921, 1081}, "h264", {}, hd, 60},
      {{2880, 1800}, "h264", {.legacyCeiling = hd}, {1728, 1080}, 60},
      {{5120, 2880}, "hevc", {hd, {{{.codec = "HEVC"}}}, {}}, {5120, 2880}, 60},
      {hd, "h264", decodes({{.codec = "h264", .maxPixelsPerSecond = 62'208'000}}), hd, 30},
      {hd, "h264", decodes({{.codec = "h264", .maxPixelsPerSecond = 518'400}}), {960, 540}, 1},
      {hd, "h264", {.displayMaxFrameRate = 30}, hd, 30},
      {hd, "h264", {.displayMaxFrameRate = 120}, hd, 60},
      {hd, "h264", {.displayMaxFrameRate = 0}, hd, 60},
      {hd, "h264", decodes({slow, h264}), hd, 60},
      {hd, "h264", decodes({small, slow}), hd, 30},
  };
  // Must iterate by reference: the failure message gets the case index by subtracting the array's
  // address from the element's.
  for (const auto& c : cases) {
    EXPECT_EQ(Stream::make(c.source, best, c.codec, c.limits),
              (Stream{c.codec, c.size, 18'000'000, c.rate}))
        << "case " << &c - cases;
  }
  // Quality scales the sides as well as the bit rate: balanced gives three quarters of 3840 by
  // 2160. In the next check the trailing size governs instead, and fast gives half of 1920 by
  // 1080.
  EXPECT_EQ(Stream::make({3840, 2160}, balanced), (Stream{"h264", {2880, 1620}, 10'000'000, 60}));
  EXPECT_EQ(Stream::make({3840, 2160}, fast, "h264", {}, hd),
            (Stream{"h264", {960, 540}, 6'000'000, 60}));
}

TEST(StreamSelection, SaysWhyThereIsNoStream) {
  using Error = Stream::SelectionError;
  const auto failsWith = [](Error::Reason reason) {
    return testing::Throws<Error>(testing::Property(&Error::reason, reason));
  };
  const auto making = [](PixelSize source, const char* codec, ReceiverLimits limits) {
    // Captures by copy, since the returned callable runs after the parameters are gone.
    return [=] { Stream::make(source, best, codec, limits); };
  };
  EXPECT_THAT(making({0, 1080}, "hevc", {}), failsWith(Error::invalidSource));
  EXPECT_THAT(making({8, 8}, "hevc", {}), failsWith(Error::noCompatibleCodec));
  EXPECT_THAT(making({8, 8}, "h264", decodes({})), failsWith(Error::noCompatibleCodec));
  EXPECT_THAT(making({8, 8}, "h264", decodes({{.codec = "h264", .maxFrameRate = 0}})),
              failsWith(Error::noCompatibleConfiguration));
  // Encoded sides are even and at least 2, so a 1 by 1 ceiling leaves no possible size.
  EXPECT_THAT(making({8, 8}, "h264", {.legacyCeiling = PixelSize{1, 1}}),
              failsWith(Error::noCompatibleConfiguration));
  // Without capabilities hevc has no stream, yet this returns the source size, odd sides included,
  // instead of throwing.
  EXPECT_EQ(Stream::canvasPixels({9, 9}, "hevc"), (PixelSize{9, 9}));
}

TEST(StreamSelection, FitsPrefersAndChoosesBetweenCanvasAndPanel) {
  EXPECT_EQ(Stream::fit({1921, 1081}, PixelSize{4000, 4000}), (PixelSize{1921, 1081}));
  // Height is the tighter limit: 1921 × 1080 / 1081 is about 1919.2, which goes down to the even
  // 1918. A source that already fits is returned untouched, even with odd sides.
  EXPECT_EQ(Stream::fit({1921, 1081}, PixelSize{1920, 1080}), (PixelSize{1918, 1080}));

  const auto hevc = decodes({{.codec = "HEVC", .maxWidth = 2560, .maxHeight = 1600}});
  EXPECT_EQ(Stream::preferredCodec(hevc.receiverCapabilities, true), "hevc");
  // The flag must also allow hevc; otherwise h264 is chosen although the list does not mention it.
  EXPECT_EQ(Stream::preferredCodec(hevc.receiverCapabilities, false), "h264");
  EXPECT_EQ(Stream::preferredCodec({}, true), "h264");

  // The canvas's 3:2 shape is kept: the height limit gives a factor of 0.8, hence 2400 by 1600.
  EXPECT_EQ(Stream::makeForCanvas({3000, 2000}, {2732, 2048}, best, "hevc", hevc).encodedSize,
            (PixelSize{2400, 1600}));
  EXPECT_EQ(Stream::makeForCanvas({1920, 1080}, {2560, 1440}, fast).encodedSize,
            (PixelSize{1280, 720}));
}

TEST(FrameRateLimiter, KeepsToItsGrid) {
  FrameRateLimiter limiter(60);
  // Slots are about 16.7 ms apart and a frame may come slightly early, as at 0.0162. The late
  // frame at 0.06 does not shift the grid, so 0.0667 is accepted only 6.7 ms later. A time that is
  // not a number is let through.
  const std::pair<double, bool> frames[] = {{0, true},     {0.010, false}, {0.0162, true},
                                            {NAN, true},   {0.06, true},   {0.065, false},
                                            {0.0667, true}};
  for (const auto& [time, accepted] : frames)
    EXPECT_EQ(limiter.shouldSubmit(time), accepted) << time;
  EXPECT_EQ(FrameRateLimiter(0).framesPerSecond(), 1);
}

const PanelFacts kTablet{2048, 1536, 2, 1024, 768};

// Larger text scales by 0.8 and more space by 1.25, rounded to a whole number and then down to
// even: 1024 × 0.8 = 819.2 becomes 818. The phone's larger text would be 467 wide, under the
// minimum of 526, so it stops there and its height becomes 1142. More space on the 8192-pixel
// panel changes nothing, as 5120 points at scale 2 would pass the pixel cap.
TEST(DesktopPolicy, PlansEachChoice) {
  const PanelFacts phone{1170, 2532, 2, {}, {}};
  const PanelFacts oneX{1000, 700, 1, {}, {}};
  const struct {
    PanelFacts facts;
    DisplaySize choice;
    VirtualCanvasSize desktop;
    bool isExplicit;
  } cases[] = {
      {kTablet, default_, {1024, 768, 2}, false},
      {kTablet, largerText, {818, 614, 2}, true},
      {kTablet, moreSpace, {1280, 960, 2}, true},
      {kTablet, native, {2048, 1536, 1}, true},
      {phone, default_, {584, 1266, 2}, false},
      {phone, largerText, {526, 1142, 2}, true},
      {phone, moreSpace, {730, 1582, 2}, true},
      {{1179, 2556, 3, {}, {}}, moreSpace, {734, 1598, 2}, true},
      {{2364, 1644, 2, {}, {}}, largerText, {946, 658, 2}, true},
      {oneX, default_, {1000, 700, 1}, false},
      {oneX, moreSpace, {1250, 874, 1}, true},
      {{8192, 4608, 2, 4096, 2304}, moreSpace, {4096, 2304, 2}, true},
      {{0, 0, 2, {}, {}}, default_, {526, 526, 2}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DesktopPolicy::plan(c.facts, c.choice),
              (DesktopPlan{c.desktop, c.isExplicit, c.facts.pixels()}))
        << "case " << &c - cases;
  }
}

TEST(DesktopPolicy, ShrinksOnlyADefaultDesktopToTheStream) {
  const ReceiverLimits limits{.legacyCeiling = PixelSize{1280, 720}};
  const auto outcome = [&](DisplaySize choice) {
    return DesktopPolicy::outcome(DesktopPolicy::plan(kTablet, choice), choice, best, "h264",
                                  limits);
  };
  // The stream is 960 by 720, or 480 by 360 points at scale 2; raising the short side to 526 gives
  // 702 by 526. An explicit choice keeps its desktop and only the stream is scaled down.
  EXPECT_EQ(outcome(default_), (DisplaySizeOutcome{default_, {702, 526, 2}, {960, 720}}));
  EXPECT_EQ(outcome(moreSpace), (DisplaySizeOutcome{moreSpace, {1280, 960, 2}, {960, 720}}));
  EXPECT_EQ(outcome(moreSpace).caption(), "Looks like 1280 × 960");
}

TEST(DesktopPolicy, KeepsAnEnlargedNarrowCanvasWithinThePixelCap) {
  const DesktopPlan narrow = DesktopPolicy::plan({65'536, 2880, 2.0, {}, {}}, default_);
  const VirtualCanvasSize canvas =
      DesktopPolicy::canvas(narrow, "h264", {.legacyCeiling = PixelSize{1920, 1080}});
  // The cap of 8192 pixels wins over the minimum short side. The stream is 1920 by 84, and 4096 ×
  // 84 / 1920 = 179.2 goes down to 178.
  EXPECT_EQ(canvas, (VirtualCanvasSize{4096, 178, 2}));
}

TEST(VirtualCanvasSizing, BootstrapsWithinItsBox) {
  using VirtualCanvasSizing::plan;
  EXPECT_EQ(plan(3840, 2160, 1), (VirtualCanvasPlan{{3840, 2160, 1}, {3200, 1800, 1}, 8192}));
  // The starting mode fits a box of 3200 by 1800 pixels, turned for portrait: 900 by 1600 at scale
  // 2. The last number is the longest side in pixels, but at least 8192.
  EXPECT_EQ(plan(5400, 9600, 3), (VirtualCanvasPlan{{2700, 4800, 2}, {900, 1600, 2}, 9600}));
  EXPECT_EQ(plan(2048, 1536, 2), (VirtualCanvasPlan{{1024, 768, 2}, {1024, 768, 2}, 8192}));
  EXPECT_FALSE(plan(3, 3, 2));
}

// The sanitizers turn any overflow on the way into a failure.
TEST(Sizing, ExtremeInputsStillGiveSoundResults) {
  using Limits = std::numeric_limits<std::int64_t>;
  const std::int64_t values[] = {Limits::min(), -1, 0, 1, 2, 150, 1081, 70'001, Limits::max()};
  for (const auto a : values) {
    for (const auto b : values) {
      // The result is ignored; only the arithmetic on the way matters here.
      VirtualCanvasSizing::plan(a, b, b);
      for (const auto limit : values) {
        const ReceiverLimits limits{
            PixelSize{limit, Limits::max()}, {{{"h264", limit, {}, limit, limit}}}, limit};
        for (const DisplaySize choice : allCases<DisplaySize>) {
          const DesktopPlan plan = DesktopPolicy::plan({a, b, 2, limit, b}, choice);
          EXPECT_LE(std::max(plan.desktop.pixelsWide(), plan.desktop.pixelsHigh()), 8192);
          EXPECT_GE(DesktopPolicy::outcome(plan, choice, fast, "h264", limits).sent.width, 2);
        }
      }
      // Stream selection throws for a source without a positive size, so those pairs stop here.
      if (a < 1 || b < 1) continue;
      const PixelSize size = Stream::make({a, b}, best).encodedSize;
      // Counts 16-pixel blocks, rounding partial ones up; 36,864 is 256 × 144, a frame of 4096 by
      // 2304.
      EXPECT_LE(((size.width + 15) / 16) * ((size.height + 15) / 16), 36'864);
      EXPECT_GE(std::min(size.width, size.height), 2);
    }
  }
}

TEST(DisplaySizeStore, StoresEverythingButTheDefault) {
  EXPECT_EQ(DisplaySizeStore::key("A1B2", 31), "displaySize.A1B2");
  // Without an identifier the serial number stands in, as eight hex digits: 31 is 1f.
  EXPECT_EQ(DisplaySizeStore::key({}, 31), "displaySize.serial-0000001f");

  MemoryDefaults defaults;
  DisplaySizeStore::save(native, "key", defaults);
  EXPECT_EQ(defaults.text("key"), "native");
  EXPECT_EQ(DisplaySizeStore::load("key", defaults), native);
  // Saving the default removes the entry, so a missing key and the default are one state. Text
  // that matches no choice exactly, such as "Native", also loads as the default.
  DisplaySizeStore::save(default_, "key", defaults);
  EXPECT_FALSE(defaults.contains("key"));
  defaults.set("key", "Native");
  EXPECT_EQ(DisplaySizeStore::load("key", defaults), default_);
}

}  // namespace

}  // namespace tessary
