/*
 * Runs the libusb bus, and the accessory link on top of it, against an emulated phone. The phone
 * changes between ordinary device and accessory in update(), which runUntil() calls on the test's
 * thread before it looks at the condition; waiting by other means would leave the phone stuck in
 * its old role. Tests plug, unplug or set a misbehaviour, then wait for the watch, the link or the
 * log to show the effect.
 */
#include <gmock/gmock.h>

#include "UsbfsPhone.h"
#include "links/accessory/AOA.h"
#include "links/accessory/AccessoryDeviceWatcher.h"
#include "linux/net/LinuxNetwork.h"
#include "linux/usb/LibusbBus.h"
#include "support/LogCapture.h"
#include "support/Peer.h"

namespace tessary {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using Answer = AccessoryProtocol::ProtocolAnswer;

class Libusb : public testing::Test {
 protected:
  [[nodiscard]] bool runUntil(const std::function<bool()>& condition) {
    return scheduler.runUntil([&] {
      phone.update();
      return condition();
    });
  }
  void TearDown() override { EXPECT_TRUE(scheduler.drain()); }

  // Comes first so that its testbed exists before the bus starts and outlasts it.
  UsbfsPhone phone;
  ThreadedScheduler scheduler;
  LogCapture log;
  LibusbBus bus;
};

/// The host's side of accessory links, with the phone plugged in and listed.
class LibusbAccessory : public Libusb {
 protected:
  void SetUp() override {
    phone.plug(false);
    ASSERT_TRUE(runUntil([&] { return !listed.empty(); }));
  }

  [[nodiscard]] AOA::Link dial() {
    const auto dial = scheduler.start(aoa.dial(UsbfsPhone::kSerial, scheduler.mainQueue()));
    // The ASSERT macros need a void function, so a hang is reported by throwing.
    if (!runUntil([&] { return dial.isDone(); })) throw std::runtime_error("the dial hung");
    return dial.get();
  }

  LinuxNetwork network;
  AOA aoa{scheduler, network, bus};
  std::vector<UsbmuxDevice> listed;
  const AccessoryDeviceWatcher watcher{scheduler, bus, [this](auto devices) { listed = devices; }};
};

TEST_F(Libusb, DescribesADeviceThatComesAsksItAndSeesItGo) {
  std::vector<UsbDevice> attached;
  std::vector<UsbEntry> detached;
  const auto watch = bus.watch(
      scheduler.mainQueue(), [&](UsbDevice device) { attached.push_back(std::move(device)); },
      [&](UsbEntry entry) { detached.push_back(entry); });
  phone.plug(false);
  ASSERT_TRUE(runUntil([&] { return !attached.empty(); }));
  const UsbEntry entry = attached[0].entry;
  EXPECT_THAT(
      attached[0],
      FieldsAre(entry, 0x18D1, 0x4EE1, 0, UsbfsPhone::kSerial, "Pixel 8",
                ElementsAre(FieldsAre(0, 6, 1, 1, "MTP",
                                      ElementsAre(FieldsAre(0x82, 512), FieldsAre(1, 512))))));

  // On a busy machine any request may run into its time-out.
  const auto answers = [&](Answer expected) {
    return runUntil([&] { return AccessoryProtocol::askProtocol(bus, entry) == expected; });
  };
  EXPECT_TRUE(answers({Answer::Kind::version, 2}));
  phone.stallsRequests = true;
  EXPECT_TRUE(answers({Answer::Kind::refused}));
  // Both flags are set now, and the phone looks at this one first, so the request stays unanswered
  // instead of being stalled.
  phone.ignoresRequests = true;
  EXPECT_EQ(AccessoryProtocol::askProtocol(bus, entry).kind, Answer::Kind::silent);

  phone.unplug();
  ASSERT_TRUE(runUntil([&] { return !detached.empty(); }));
  EXPECT_THAT(detached, ElementsAre(entry));
  EXPECT_THROW(bus.open(entry), std::system_error);
}

TEST_F(LibusbAccessory, CarriesAWholeLinkUntilEitherSideEndsIt) {
  int closed = 0;
  for (const bool unplugs : {false, true}) {
    const AOA::Link link = dial();
    EXPECT_EQ(asText(link.hello), "hello");

    Peer session(scheduler, link.connection);
    for (const Bytes& bytes : {patternedBytes(512), patternedBytes(200'001)}) {
      session->send(bytes, {});
      EXPECT_TRUE(session.receive(bytes.size(), bytes.size()).bytes == bytes);
    }
    unplugs ? phone.unplug() : session->cancel();
    ++closed;
    ASSERT_TRUE(runUntil([&] { return log.count("AOA: session with") == closed; }));
    // A reset may come after the last update() in runUntil(), so this lets the phone return before
    // the next dial.
    phone.update();
  }
  // 512 bytes fill a packet exactly and need an empty one to end the transfer, while 200'001 leave
  // a remainder of 321. That makes one for each of the two rounds.
  EXPECT_GE(phone.zeroLengthPackets, 2);
  EXPECT_GE(phone.resets, 1);
  EXPECT_EQ(log.count("AOA: read ended: No such device"), 1);
}

TEST_F(LibusbAccessory, PassesOnTheBytesOfAReadThatFails) {
  Peer session(scheduler, dial().connection);
  // The read brings its four bytes together with an error, so they must be delivered before the
  // link ends.
  phone.babbles = true;
  session.send(asBytes("last"));
  EXPECT_EQ(session.receiveText(4), "last");
  EXPECT_TRUE(session.receive(1, 1).bytes.empty());
  ASSERT_TRUE(runUntil([&] { return log.contains("AOA: session with"); }));
  EXPECT_TRUE(log.contains("AOA: read ended: Input/output error"));
}

}  // namespace
}  // namespace tessary
