/*
 * Tests how phones on a fake USB bus become the device list that the watcher publishes, and which
 * devices it asks for accessory support. Plugging and unplugging queue work on a manual scheduler.
 * Advancing the clock lets the watcher ask, wait and publish, and the tests then compare the lists
 * and the log.
 */
#include <gmock/gmock.h>

#include "links/accessory/AccessoryDeviceWatcher.h"
#include "support/LogCapture.h"
#include "support/Schedulers.h"
#include "support/usb/FakeAndroidPhone.h"

namespace tessary {
namespace {

using Devices = std::vector<UsbmuxDevice>;
using Mode = FakeAndroidPhone::Mode;
using testing::ElementsAre;
using enum FakeAndroidPhone::Answer;

const UsbmuxDevice kListed{-1, "aoa:R58M12345", "Pixel 8"};

class AccessoryWatcher : public testing::Test {
 protected:
  // Takes the lists out as it returns them, so the next call reports only what came after. It
  // includes lists published by an earlier plain advance.
  std::vector<Devices> newsAfter(Duration duration) {
    scheduler.advance(duration);
    return std::exchange(published, {});
  }

  ManualScheduler scheduler;
  QueuePtr queue = scheduler.mainQueue();
  FakeUsbBus bus;
  LogCapture log;
  std::vector<Devices> published;
  std::optional<AccessoryDeviceWatcher> watcher{
      std::in_place, scheduler, bus, [this](Devices devices) { published.push_back(devices); }};
};

TEST_F(AccessoryWatcher, APhoneStaysListedThroughReenumerationAndLeavesAfterSixSeconds) {
  FakeAndroidPhone phone(bus, queue, {});
  FakeAndroidPhone nameless(bus, queue, {.serial = "A1", .name = {}});
  phone.plug();
  EXPECT_THAT(newsAfter(0s), ElementsAre(Devices{kListed}));
  EXPECT_THAT(log.messages(),
              ElementsAre("USB device attached: Pixel 8 (18d1:4ee1)",
                          "AOA: asking Pixel 8 for accessory support (mtp interface)",
                          "Android device attached (accessory capable): Pixel 8"));
  nameless.plug(Mode::accessory);
  // A change publishes the whole list again, here with the newcomer ahead of the phone that was
  // there first.
  EXPECT_THAT(newsAfter(0s), ElementsAre(Devices{{-1, "aoa:A1"}, kListed}));

  for (const Mode mode : {Mode::accessory, Mode::normal}) {
    phone.unplug();
    // One millisecond short of the six seconds. The plain advance leaves published alone, so a
    // list sent out during the absence would still fail the check below.
    scheduler.advance(6s - 1ms);
    phone.plug(mode);
    EXPECT_TRUE(newsAfter(60s).empty());
  }
  // The one request dates from the first plug. The second return was in normal mode, yet the phone
  // was not asked again.
  EXPECT_EQ(phone.versionRequests(), 1);
  nameless.unplug();
  EXPECT_THAT(newsAfter(6s), ElementsAre(Devices{kListed}));
}

TEST_F(AccessoryWatcher, APhoneWhoseReturnIsReportedBeforeItsDepartureStaysListed) {
  const UsbDevice accessory{.vendorID = 0x18D1, .productID = 0x2D01, .serial = "A1"};
  const UsbEntry earlier = bus.attach(accessory);
  bus.attach(accessory);
  // Two entries share one serial number for a moment. The departure must be matched by entry,
  // since going by serial would drop the phone that has just returned.
  bus.detach(earlier);
  EXPECT_THAT(newsAfter(60s), ElementsAre(Devices{{-1, "aoa:A1"}}));
}

TEST_F(AccessoryWatcher, OnlySilenceIsAskedAgainAndAtMostThreeTimes) {
  struct Case {
    std::deque<FakeAndroidPhone::Answer> answers;
    int asked;
    std::string line;
  };
  for (const Case& test :
       std::vector<Case>{{{stall}, 1, "has no accessory support (refused)"},
                         {{silence, version0}, 2, "(refused)"},
                         {{silence}, 3, "has no accessory support (silent)"},
                         {{silence, silence, version2}, 3, "accessory capable"}}) {
    FakeAndroidPhone phone(bus, queue, {.answers = test.answers});
    phone.plug();
    EXPECT_TRUE(newsAfter(999ms).empty());
    // The comparison gives 0 or 1: one list is published when the last answer is version2, and
    // none otherwise.
    EXPECT_EQ(newsAfter(60s).size(), test.answers.back() == version2);
    EXPECT_EQ(phone.versionRequests(), test.asked);
    EXPECT_THAT(log.messages().back(), testing::HasSubstr(test.line));
  }
}

TEST_F(AccessoryWatcher, AQuestionEndsQuietlyWhenThePhoneOrTheWatcherGoes) {
  // The watcher's end comes last because the fixture has just one and the loop does not make
  // another.
  for (const Job& goes :
       std::vector<Job>{[&] { bus.detach(bus.devices().at(0).entry); }, [&] { watcher.reset(); }}) {
    // A repeated question would be answered with version2 and get the phone listed, so an empty
    // result shows that the asking stopped.
    FakeAndroidPhone phone(bus, queue, {.answers = {silence, version2}});
    phone.plug();
    scheduler.advance(100ms);
    goes();
    EXPECT_TRUE(newsAfter(60s).empty());
    EXPECT_FALSE(log.contains("no accessory support"));
  }
}

TEST_F(AccessoryWatcher, OnlyDevicesThatLookLikeAndroidAreAsked) {
  const UsbInterface adb{1, 255, 66, 1};
  const auto device = [](const char* serial, std::vector<UsbInterface> interfaces, int vendor = 1) {
    return UsbDevice{.vendorID = vendor, .serial = serial, .interfaces = std::move(interfaces)};
  };
  // This vendor id keeps the device from being asked, although its adb interface is the same as
  // the one on "debugged".
  bus.attach(device("iphone", {adb}, 0x05AC));
  bus.attach({.vendorID = 2, .deviceClass = 9});
  bus.attach({.vendorID = 3, .interfaces = {adb}});
  // Neither PTP, nor an unnamed vendor-specific interface, nor mass storage that merely calls
  // itself MTP is reason enough to ask.
  bus.attach(device("camera", {{0, 6, 1, 1, "PTP"}, {1, 255, 255, 0}, {2, 8, 6, 80, "MTP"}}));
  bus.attach(device("tablet", {{0, 255, 255, 0, "Samsung mtp"}}));
  // With both kinds present the log gives adb as the reason, even though the MTP interface is
  // listed first.
  bus.attach(device("debugged", {{0, 6, 1, 1, "MTP"}, adb}));
  EXPECT_TRUE(newsAfter(60s).empty());
  EXPECT_EQ(log.count("USB device attached: unnamed"), 4);
  EXPECT_EQ(log.count("AOA: asking"), 2);
  EXPECT_TRUE(log.contains("asking tablet for accessory support (mtp interface)"));
  EXPECT_TRUE(log.contains("asking debugged for accessory support (adb interface)"));
}

}  // namespace
}  // namespace tessary
