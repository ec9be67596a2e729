/*
 * Tests a dial to an Android phone over USB, from the switch into accessory mode through the
 * relayed session to the closing reset. The fixture joins a fake phone and bus to the real network
 * under a manual clock. A test plugs the phone and completes a dial, then lets a Peer play the
 * session while app plays the phone's side. The loopback tests at the end use a fake network
 * instead, and the last test runs on a threaded scheduler.
 */
#include <gmock/gmock.h>

#include "Failures.h"
#include "base/BuildInfo.h"
#include "base/wire/Framing.h"
#include "links/accessory/AOA.h"
#include "links/accessory/LoopbackPair.h"
#include "linux/net/LinuxNetwork.h"
#include "support/FakeNetwork.h"
#include "support/LogCapture.h"
#include "support/Peer.h"
#include "support/usb/BridgedApp.h"
#include "support/usb/FakeAndroidPhone.h"

namespace tessary {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::Pair;
using Mode = FakeAndroidPhone::Mode;
using Traits = FakeAndroidPhone::Traits;
using enum FakeAndroidPhone::Answer;

const std::string kSerial = Traits().serial;
const std::string kNoApp = "Brightweave did not open on the device";

/// A stand-in phone, the real network and a manual clock.
class AccessoryDial : public testing::Test {
 protected:
  // Replaces the phone of an earlier plug, so a test can go through several phones with one AOA.
  // The app's first bytes are read when it opens, not here, and an empty firstBytes leaves the app
  // silent.
  void plug(Traits traits = {}, Mode mode = Mode::normal) {
    traits.app = [this](AccessoryStreamPtr opened) {
      app = std::move(opened);
      if (!firstBytes.empty()) app->write(firstBytes);
    };
    phone.emplace(bus, queue, std::move(traits)).plug(mode);
  }

  /// Lets time pass until the dial has ended or waits for the phone's app.
  Running<AOA::Link> startDial() {
    auto dial = scheduler.start(aoa.dial(kSerial, queue));
    scheduler.runUntilIdle();
    while (!dial.isDone() && !phone->isClaimed()) scheduler.advance(100ms);
    return dial;
  }
  // Hands back its own argument, so the result for a temporary dial has to be used within the same
  // expression, as connect does.
  const Running<AOA::Link>& finish(const Running<AOA::Link>& dial) {
    EXPECT_TRUE(scheduler.runUntil([&] { return dial.isDone(); }));
    return dial;
  }
  Peer connect() { return {scheduler, finish(startDial()).get().connection}; }
  /// A session whose video is on its way to the phone, with more of it waiting behind.
  Peer connectWithVideoUnderWay() {
    plug();
    Peer session = connect();
    session.send(Bytes(100));
    if (!scheduler.runUntil([&] { return app->hasPendingHostWrite(); })) {
      // ASSERT_TRUE needs a function that returns void, so an exception ends the test here.
      throw std::runtime_error("no video reached the phone");
    }
    session.send(Bytes(100));
    return session;
  }

  // Asks for what is still lacking until count bytes are there. It returns fewer if no read
  // completes or one comes back empty, so callers compare the content or the size.
  Bytes appReads(std::size_t count) {
    Bytes all;
    while (all.size() < count) {
      std::optional<Bytes> chunk;
      app->read(count - all.size(), [&](Bytes bytes) { chunk = std::move(bytes); });
      if (!scheduler.runUntil([&] { return chunk.has_value(); }) || chunk->empty()) break;
      append(all, *chunk);
    }
    return all;
  }
  // The log keeps the lines of earlier sessions, so a test with several of them passes the running
  // total.
  [[nodiscard]] bool relayCloses(int times = 1) {
    return scheduler.runUntil(
        [&] { return log.count("AOA: session with " + kSerial + " closed") == times; });
  }

  // Ends a link that is still open and runs the work this causes while the network, the bus and
  // the app still exist.
  void TearDown() override {
    if (phone) phone->unplug();
    scheduler.runUntilIdle();
  }

  ManualScheduler scheduler;
  QueuePtr queue = scheduler.mainQueue();
  LinuxNetwork network;
  FakeUsbBus bus;
  std::optional<FakeAndroidPhone> phone;
  AOA aoa{scheduler, network, bus};
  LogCapture log;
  Bytes firstBytes = frame(asBytes("hello"));
  AccessoryStreamPtr app;
};

TEST(AccessoryId, IsThePrefixAndTheSerialNumber) {
  EXPECT_EQ(AOA::serial(AOA::udid("R58")), "R58");
  // A bare prefix yields an empty serial number, which differs from the missing one for an id with
  // another prefix. Upper case already counts as another.
  EXPECT_EQ(AOA::serial("aoa:"), "");
  EXPECT_FALSE(AOA::serial("AOA:R58"));
}

TEST_F(AccessoryDial, IdentifiesItselfTakesTheHelloAndResetsThePhoneAtTheEnd) {
  // These bytes reach the host right behind the hello. They belong to the session, so the dial
  // must not swallow them when it takes the hello.
  append(firstBytes, asBytes("next"));
  plug();
  const AOA::Link link = finish(startDial()).get();
  EXPECT_EQ(asText(link.hello), "hello");
  // The s suffix keeps the zero at the end of each string, which a conversion from a plain literal
  // would cut off.
  EXPECT_THAT(phone->identification(),
              ElementsAre(Pair(0, "Brightweave\0"s), Pair(1, "Brightweave Receiver\0"s),
                          Pair(2, "Second display over USB\0"s), Pair(3, "1\0"s),
                          Pair(4, BuildInfo::downloadURL + "\0"s), Pair(5, "1\0"s)));

  Peer session(scheduler, link.connection);
  // Twice the time allowed for the app's hello passes, to show that this limit no longer applies
  // once the link stands.
  scheduler.advance(60s);
  EXPECT_EQ(session.receiveText(4), "next");
  session.send(asBytes("goodbye"));
  // Cancelling directly after the send must not cost the phone the last bytes.
  session->cancel();
  EXPECT_EQ(asText(appReads(7)), "goodbye");
  ASSERT_TRUE(relayCloses());
  EXPECT_EQ(phone->resets(), 1);
  // An end that the session asked for is not reported as a failed read.
  EXPECT_FALSE(log.contains("read ended"));
}

TEST_F(AccessoryDial, OutlastsPhonesThatAreLockedSlowOrLeftInAccessoryMode) {
  for (const auto& [traits, mode] :
       std::vector<std::pair<Traits, Mode>>{{{.answers = {stall, silence, version2}}, Mode::normal},
                                            {{.reenumerationTime = 4500ms}, Mode::normal},
                                            {{}, Mode::accessory}}) {
    plug(traits, mode);
    connect();
    // A phone found in accessory mode is reset once before it is used; one in normal mode is not.
    // The comparison turns that into 1 or 0.
    EXPECT_EQ(phone->resets(), mode == Mode::accessory);
    EXPECT_EQ(phone->identification().size(), 6);
    phone->unplug();
    scheduler.runUntilIdle();
  }
}

// Each row gives a phone, the expected error, the time until it is reported and the resets by
// then. A serial number in the wrong case counts as a phone that is not attached. Missing
// accessory support uses up 10 seconds, whether the phone refuses or stays silent.
TEST_F(AccessoryDial, EachWayOfFailingHasItsErrorAndItsTime) {
  const std::string notAccessory = "device did not switch to accessory mode";
  const std::string noInterface = "accessory exposes no bulk endpoints";
  // The top bit of an endpoint address marks the direction towards the host: 0x81 leads in and
  // 0x01 leads out. The first list below therefore lacks a way out, and the second has one that
  // cannot carry anything because its size is 0.
  const auto withPipes = [](std::vector<UsbPipe> pipes) {
    return Traits{.accessoryInterfaces = {{0, 255, 255, 0, {}, std::move(pipes)}}};
  };
  struct Case {
    Traits traits;
    std::string error;
    Duration time;
    int resets = 0;
    Mode mode = Mode::normal;
  };
  for (const Case& test : std::vector<Case>{
           {{.serial = "r58m12345"}, "Android device not attached", 5s},
           {{.answers = {stall}}, notAccessory, 10s},
           {{.answers = {silence}}, notAccessory, 10s},
           {{.answers = {version0, oneByte}}, notAccessory, 10s},
           {{.ignoresReset = true}, notAccessory, 10s, 1, Mode::accessory},
           {{.accessoryInterfaces = {{0, 255, 66, 1}}}, noInterface, 2300ms, 1},
           {withPipes({{0x81, 512}}), noInterface, 300ms, 1},
           {withPipes({{0x81, 512}, {0x01, 0}}), noInterface, 300ms, 1},
           {{.isClaimedByAnother = true}, "Device or resource busy", 300ms, 1},
       }) {
    plug(test.traits, test.mode);
    const Instant began = scheduler.clock().now();
    EXPECT_EQ(failureOf(startDial()), test.error);
    // startDial moves the clock by 100 ms at a time, so the times in the table are exact only to
    // that step.
    EXPECT_EQ(scheduler.clock().now() - began, test.time) << test.error;
    EXPECT_EQ(phone->resets(), test.resets) << test.error;
  }
}

TEST_F(AccessoryDial, TheFirstMessageMustHaveASaneLength) {
  // The length is four bytes, highest first. Zero is refused, and so is 00 10 00 00, which is
  // 1,048,576; one byte less is accepted.
  for (const auto& [first, expected] : {std::pair{Bytes{0, 0, 0, 0}, kNoApp},
                                        {Bytes{0, 0x10, 0, 0}, kNoApp},
                                        {frame(Bytes(1'048'575)), "no failure"}}) {
    firstBytes = first;
    plug();
    EXPECT_EQ(failureOf(finish(startDial())), expected);
    if (expected == kNoApp) EXPECT_EQ(phone->resets(), 1);
  }
}

TEST_F(AccessoryDial, TheWaitForTheAppEndsByTimeCancellationOrUnplugging) {
  // Announces nine bytes and sends one, so the hello stays incomplete and the dial keeps waiting.
  firstBytes = {0, 0, 0, 9, '{'};
  int closed = 0;
  for (const auto& [interruption, expected] :
       std::vector<std::pair<std::function<void(Running<AOA::Link>&)>, std::string>>{
           {[&](auto&) { scheduler.advance(1ms); }, kNoApp},
           {[&](auto& dial) { dial.cancel(); }, "cancelled"},
           {[&](auto&) { phone->unplug(); }, kNoApp}}) {
    plug();
    auto dial = startDial();
    ASSERT_TRUE(scheduler.runUntil([&] { return app->unreadByHost() == 0; }));
    // Stops one millisecond before the limit of 30 seconds. The first interruption supplies that
    // millisecond, while the other two end the wait before time does.
    scheduler.advance(30s - 1ms);
    EXPECT_FALSE(dial.isDone());
    interruption(dial);
    EXPECT_EQ(failureOf(finish(dial)), expected);
    // Whether it was reset or pulled out, the phone is off the bus by the time the dial reports
    // its failure.
    EXPECT_EQ(phone->mode(), Mode::absent);
    EXPECT_TRUE(relayCloses(++closed));
  }
}

TEST_F(AccessoryDial, DialsOfOnePhoneTakeTurnsAndALaterOneEndsTheEarlierLink) {
  plug();
  const auto first = startDial();
  auto cancelled = scheduler.start(aoa.dial(kSerial, queue));
  const auto second = scheduler.start(aoa.dial(kSerial, queue));
  // Cancelled while it waits between two others. It must leave the line without stopping the dial
  // behind it.
  cancelled.cancel();

  Peer firstLink(scheduler, finish(first).get().connection);
  EXPECT_EQ(failureOf(finish(cancelled)), "cancelled");
  // An empty result means the link has ended: the second dial has its turn now and takes the phone
  // away from the first.
  EXPECT_TRUE(firstLink.receive(1, 1).bytes.empty());
  while (!phone->isClaimed()) scheduler.advance(100ms);
  EXPECT_EQ(asText(finish(second).get().hello), "hello");
  // The single reset is the one that ended the first link.
  EXPECT_EQ(phone->resets(), 1);
}

TEST_F(AccessoryDial, AWriteThatEndsOnAFullPacketIsFollowedByAnEmptyOne) {
  plug();
  Peer session = connect();
  // A bulk transfer ends with a packet that is not full. With packets of 512 bytes, 511 and 1 end
  // by themselves, while 512 and 1024 need an empty write after them or the reader could not tell
  // that they are complete.
  for (const std::size_t size : {511, 512, 1024, 1}) {
    session.send(Bytes(size));
    // Reading each size before the next is sent keeps the writes apart, so that they can be
    // compared one by one.
    appReads(size);
  }
  EXPECT_THAT(app->hostWrites(), ElementsAre(511, 512, 0, 1024, 0, 1));

  // An empty transfer from the phone is not the end of the stream; what follows it must still
  // arrive.
  app->write({});
  app->write(asBytes("after"));
  EXPECT_EQ(session.receiveText(5), "after");
}

TEST_F(AccessoryDial, ShortWritesLoseNothingAndASlowSideHoldsTheOtherBack) {
  constexpr std::size_t kStepBytes = 10'000;
  // Half a second of video at 5 Mbit/s.
  constexpr std::size_t kMostBacklogBytes = 312'500;
  // 1,500,000 bytes, nearly five times the permitted backlog, so a relay that read ahead without
  // limit would break the bounds below. The pattern makes lost or misplaced bytes show.
  const Bytes all = patternedBytes(150 * kStepBytes);
  plug();
  Peer session = connect();
  // The phone takes at most 4096 bytes of a write, so each step of 10,000 needs several and the
  // rest must be offered again.
  app->limitHostWrites(4096);

  std::size_t sent = 0;
  for (std::size_t offset = 0; offset < all.size(); offset += kStepBytes) {
    // All steps are queued at once. Their completions tell how much the relay has taken in.
    session->send(toBytes(ByteView(all).subspan(offset, kStepBytes)),
                  [&](std::error_code) { sent += kStepBytes; });
  }
  app->write(all);

  Bytes atPhone;
  Bytes atSession;
  while (atPhone.size() < all.size()) {
    append(atPhone, appReads(kStepBytes));
    append(atSession, session.receive(kStepBytes, kStepBytes).bytes);
    // With 10,000 bytes read at the phone, at most 322,500 may have been taken from the session.
    // The next line sets the same bound for the other direction.
    ASSERT_LE(sent, atPhone.size() + kMostBacklogBytes);
    ASSERT_LE(all.size() - app->unreadByHost(), atSession.size() + kMostBacklogBytes);
  }
  EXPECT_TRUE(atPhone == all);
  EXPECT_TRUE(atSession == all);
  // The last completions may come after the phone has read the last byte, so they get time of
  // their own.
  EXPECT_TRUE(scheduler.runUntil([&] { return sent == all.size(); }));
}

TEST_F(AccessoryDial, UnpluggingOrAStallInMidTransferEndsTheLinkOnce) {
  int closed = 0;
  // The first two faults reach the pending read. The third lets the phone take none of a write,
  // which makes the write side fail instead.
  for (const auto& [fault, line] : std::vector<std::pair<Job, std::string>>{
           {[&] { phone->unplug(); }, "AOA: read ended: No such device"},
           {[&] { app->end(std::errc::broken_pipe); }, "AOA: read ended: Broken pipe"},
           {[&] { app->limitHostWrites(0), appReads(100); }, "AOA: write failed: "}}) {
    Peer session = connectWithVideoUnderWay();
    fault();
    EXPECT_TRUE(session.receive(1, 1).bytes.empty());
    // The total grows by one per round, so a link that had logged its end twice would upset the
    // count.
    EXPECT_TRUE(relayCloses(++closed));
    EXPECT_TRUE(log.contains(line)) << line;
  }
}

TEST_F(AccessoryDial, TheBytesOfTheReadThatEndsTheLinkStillReachTheSession) {
  struct Case {
    Bytes last;
    std::errc reason;
    std::string line;
  };
  int closed = 0;
  for (const auto& [last, reason, line] : std::vector<Case>{
           {toBytes(asBytes("last")), std::errc::no_such_device, "read ended: No such device"},
           {patternedBytes(4096), std::errc::io_error, "read ended: Input/output error"}}) {
    Peer session = connectWithVideoUnderWay();
    // A read can fail and still carry data, here once 4 bytes and once 4096. The session must
    // receive them before it sees the end.
    app->end(last, reason);
    EXPECT_TRUE(session.receive(last.size(), last.size()).bytes == last) << line;
    EXPECT_TRUE(session.receive(1, 1).bytes.empty());
    EXPECT_TRUE(relayCloses(++closed));
    EXPECT_TRUE(log.contains("AOA: " + line)) << line;
  }
}

TEST_F(AccessoryDial, ThePhoneIsResetAfterTheSessionEvenWhenItsAppHasHung) {
  plug();
  Peer session = connect();
  session.send(Bytes(100));
  ASSERT_TRUE(scheduler.runUntil([&] { return app->hasPendingHostWrite(); }));
  // The app leaves a write unread, so waiting for that write to finish would hold up the reset for
  // good.
  session->cancel();
  scheduler.advance(4s);
  EXPECT_EQ(phone->resets(), 1);
}

TEST(LoopbackPairTest, TurnsStrangersAwayAndKeepsListeningForItsOwnClient) {
  for (const bool arrivesEarly : {false, true}) {
    ManualScheduler scheduler;
    FakeNetwork network;
    const auto opening = scheduler.start(LoopbackPair::open(network, scheduler.mainQueue()));
    scheduler.runUntilIdle();
    FakeListener& listener = *network.listeners.at(0);
    const HostPort own{"127.0.0.1", 50'000};

    std::vector<ConnectionPtr> strangers;
    // 39 connections from the client's own host, which differ from it in the port alone.
    for (std::uint16_t port = 1; port < 40; ++port)
      strangers.push_back(listener.accept({own.host, port}));
    ConnectionPtr accepted = arrivesEarly ? listener.accept(own) : nullptr;
    scheduler.runUntilIdle();
    // The client learns its own endpoint here. Until then a connection cannot be told from a
    // stranger's, so the early ones have to be kept.
    network.connections.at(0)->path = NetworkPath{.localEndpoint = own};
    network.connections.at(0)->setState(Connection::State::ready);
    scheduler.runUntilIdle();
    if (!arrivesEarly) {
      // The right port on another host is still a stranger, and it must not make the listener
      // close.
      strangers.push_back(listener.accept({"127.0.0.2", own.port}));
      scheduler.runUntilIdle();
      EXPECT_FALSE(listener.cancelled);
      accepted = listener.accept(own);
      scheduler.runUntilIdle();
    }

    EXPECT_EQ(opening.get().accepted.handOn(), accepted);
    EXPECT_TRUE(listener.cancelled);
    for (const auto& stranger : strangers)
      EXPECT_EQ(stranger->state(), Connection::State::cancelled);
  }
}

TEST(LoopbackPairTest, KeepsItsOwnClientThroughAFloodOnceItKnowsTheClientsEndpoint) {
  for (const bool arrivesFirst : {true, false}) {
    SCOPED_TRACE(arrivesFirst ? "client first" : "client last");
    ManualScheduler scheduler;
    FakeNetwork network;
    const auto opening = scheduler.start(LoopbackPair::open(network, scheduler.mainQueue()));
    scheduler.runUntilIdle();
    FakeListener& listener = *network.listeners.at(0);
    FakeConnection& client = *network.connections.at(0);
    const HostPort own{"127.0.0.1", 50'000};

    // The client's connection is up before it arrives, but its queue has not heard so yet.
    client.path = NetworkPath{.localEndpoint = own};
    ConnectionPtr accepted = arrivesFirst ? listener.accept(own) : nullptr;
    for (std::uint16_t port = 1; port <= 40; ++port) {
      const auto stranger = listener.accept({own.host, port});
      scheduler.runUntilIdle();
      // The client's endpoint can already be read, so strangers are turned away one at a time and
      // do not pile up ahead of the client, even when it comes last.
      EXPECT_EQ(stranger->state(), Connection::State::cancelled);
    }
    if (!arrivesFirst) accepted = listener.accept(own);
    client.setState(Connection::State::ready);
    scheduler.runUntilIdle();

    ASSERT_TRUE(opening.isDone());
    EXPECT_EQ(opening.get().accepted.handOn(), accepted);
    EXPECT_NE(accepted->state(), Connection::State::cancelled);
  }
}

// The phone's app is bridged to a TCP server, so the bytes pass through real sockets in both
// directions. Short re-enumeration keeps the test quick.
TEST(AccessoryOnThreads, CarriesBothDirectionsAtOnceAndIsRedialled) {
  ThreadedScheduler scheduler;
  const QueuePtr queue = scheduler.mainQueue();
  LinuxNetwork network;
  const HostPort address{"127.0.0.1", 9012};
  Server receiver(scheduler, network.makeListener(address, {}));
  FakeUsbBus bus;
  FakeAndroidPhone phone(bus, queue,
                         {.reenumerationTime = 1ms, .app = bridgedApp(network, address, queue)});
  phone.plug();
  AOA aoa(scheduler, network, bus);

  const Bytes all = patternedBytes(2'000'000);
  for (int round = 0; round < 2; ++round) {
    const auto dial = scheduler.start(aoa.dial(kSerial, queue));
    Peer app = receiver.accept();
    app.send(frame(asBytes("hello")));
    ASSERT_TRUE(scheduler.runUntil([&] { return dial.isDone(); }));
    Peer session(scheduler, dial.get().connection);
    // Both sides send 2,000,000 bytes before either reads, so a relay that served one direction at
    // a time could get stuck.
    session->send(all, {});
    app->send(all, {});
    EXPECT_TRUE(app.receive(all.size(), all.size()).bytes == all);
    EXPECT_TRUE(session.receive(all.size(), all.size()).bytes == all);
    session->cancel();
  }
  // The second reset follows the end of the second session, so outstanding work must finish before
  // resets are counted.
  EXPECT_TRUE(scheduler.drain());
  EXPECT_EQ(phone.resets(), 2);
}

}  // namespace
}  // namespace tessary
