/*
 * Drives the usbmux client and its device watcher against scripted connections, then once against
 * a real daemon. The helpers at the top build replies as bytes, and the fixture hands them to
 * whichever fake connection is waiting. Nothing happens until the manual scheduler runs, so a test
 * starts a task, answers the connections in the order they were opened, and then reads the result.
 * Lists from the watcher gather in the fixture until a test takes them.
 */
#include <gmock/gmock.h>

#include "Failures.h"
#include "links/usbmux/Usbmux.h"
#include "links/usbmux/UsbmuxDeviceWatcher.h"
#include "linux/net/LinuxNetwork.h"
#include "linux/plist/XmlPropertyListCodec.h"
#include "support/FakeNetwork.h"
#include "support/LogCapture.h"
#include "support/Process.h"

namespace tessary {
namespace {

using Dictionary = PropertyList::Dictionary;
using Devices = std::vector<UsbmuxDevice>;
using State = Connection::State;
using testing::ElementsAre;

const XmlPropertyListCodec codec;

Bytes message(const Dictionary& content) { return UsbmuxMessage::encode(codec, content); }
Bytes result(int number) { return message({{"MessageType", {"Result"}}, {"Number", {number}}}); }
Bytes nameReply(const std::string& name) {
  return LockdownMessage::encode(codec, {{"Value", {name}}});
}

// A message whose header claims `length`, whatever the body really holds: raw(1'048'575, "cut") is
// 19 bytes long. The claimed length includes the 16-byte header, whose other twelve bytes stay
// zero.
Bytes raw(std::uint32_t length, std::string_view body = {}) {
  Bytes bytes(16);
  // Little-endian, with the multiplication done before the shift: 1'048'576 is 0x100000 and
  // becomes 0, 0, 16, 0.
  for (int index = 0; index < 4; ++index) bytes[index] = (length >> 8 * index) & 0xFF;
  append(bytes, asBytes(body));
  return bytes;
}

// Returns the content and not its bytes, so that it can be an entry of a list as well as a message
// of its own.
Dictionary attached(int deviceID, const std::string& udid, const std::string& over = "USB") {
  const Dictionary properties{
      {"ConnectionType", {over}}, {"DeviceID", {deviceID}}, {"SerialNumber", {udid}}};
  return {{"MessageType", {"Attached"}}, {"DeviceID", {deviceID}}, {"Properties", {properties}}};
}

Bytes detached(int deviceID) {
  return message({{"MessageType", {"Detached"}}, {"DeviceID", {deviceID}}});
}

Bytes list(const std::vector<Dictionary>& entries) {
  PropertyList::Array items;
  for (const Dictionary& entry : entries) items.push_back({entry});
  return message({{"DeviceList", {items}}});
}

class UsbmuxTest : public testing::Test {
 protected:
  /// Accepts the oldest connection that waits for the daemon, and answers it.
  FakeConnection& answer(const std::vector<Bytes>& replies) {
    // Lets the started task get as far as opening its connection; until then there is none to
    // find.
    scheduler.runUntilIdle();
    // Connections stay in the network's list after they have ended, so the state tells which one
    // still waits.
    auto waiting = std::ranges::find(network.connections, State::preparing, &FakeConnection::state);
    if (waiting == network.connections.end()) throw std::runtime_error("nothing was asked");
    FakeConnection& connection = **waiting;
    connection.setState(State::ready);
    for (const Bytes& reply : replies) say(connection, reply);
    scheduler.runUntilIdle();
    return connection;
  }
  void say(FakeConnection& connection, const Bytes& bytes) {
    connection.deliver(bytes);
    scheduler.runUntilIdle();
  }
  void hangUp(FakeConnection& connection) {
    connection.endStream();
    scheduler.runUntilIdle();
  }
  void watch() {
    watcher.emplace(scheduler, usbmux, [this](Devices devices) { published.push_back(devices); });
  }
  // Takes the lists away, so that an expectation sees just those published since the last call.
  std::vector<Devices> news() { return std::exchange(published, {}); }

  void TearDown() override {
    // The watcher goes first, and the scheduler then runs whatever its end has queued while the
    // fixture's members still exist.
    watcher.reset();
    scheduler.runUntilIdle();
  }

  ManualScheduler scheduler;
  QueuePtr queue = scheduler.mainQueue();
  FakeNetwork network;
  Usbmux usbmux{network, codec};
  LogCapture log;
  std::vector<Devices> published;
  std::optional<UsbmuxDeviceWatcher> watcher;
};

TEST_F(UsbmuxTest, ADialListsThenTurnsItsSecondConnectionIntoTheTunnel) {
  // With no UDID the first USB device, 7, is taken. For "b" it is 8, because device 1 has that
  // UDID but is on the network. The empty entry is passed over.
  const Bytes devices = list({attached(1, "b", "Network"), {}, attached(7, "z"), attached(8, "b")});
  for (const auto& [udid, deviceID] : {std::pair{std::optional<std::string>(), 7}, {"b", 8}}) {
    const auto dial = scheduler.start(usbmux.dial(udid, 9012, queue));
    EXPECT_EQ(answer({devices}).state(), State::cancelled);
    const FakeConnection& tunnel = answer({result(0)});
    EXPECT_EQ(dial.get().get(), &tunnel);
    EXPECT_EQ(tunnel.state(), State::ready);

    const ByteView request = tunnel.sent.at(0);
    EXPECT_EQ(UsbmuxMessage::bodyLength(request), request.size() - 16);
    // Three little-endian words, 1, 8 and 1, follow the length.
    EXPECT_THAT(request.subspan(4, 12), ElementsAre(1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0));
    // The port travels in network byte order: 9012 is 0x2334, and with its bytes swapped, 0x3423,
    // it reads as 13347.
    EXPECT_EQ(codec.decode(request.subspan(16)),
              (Dictionary{{"MessageType", {"Connect"}},
                          {"DeviceID", {deviceID}},
                          {"PortNumber", {13347}},
                          {"ProgName", {"Brightweave"}},
                          {"ClientVersionString", {"Brightweave"}}}));
  }
  // A list without the wanted UDID, a message with no body and a DeviceList that is not an array
  // all count as no device.
  for (const Bytes& reply : {devices, raw(16), message({{"DeviceList", {"none"}}})}) {
    const auto dial = scheduler.start(usbmux.dial("other", 9012, queue));
    answer({reply});
    EXPECT_EQ(failureOf(dial), "no USB device attached");
  }
}

TEST_F(UsbmuxTest, EveryBadReplyHasItsErrorAndEndsTheConnection) {
  const std::string bad = "usbmuxd protocol error: ";
  const std::string array = "<plist><array/></plist>";
  // The lengths sit on the limits: 15 is less than a header, 1'048'576 is refused, and 1'048'575
  // is accepted, so that only the end of the stream stops the wait for the rest. After result 0
  // the connection speaks lockdown, whose length is four big-endian bytes without a header: 0, 1,
  // 0, 0 is 65536. A Number that is a string reads as -1.
  for (const auto& [replies, expected] : std::vector<std::pair<std::vector<Bytes>, std::string>>{
           {{result(2)}, "no USB device attached"},
           {{result(3)}, "the device is not listening on the port"},
           {{result(5)}, "usbmuxd result 5"},
           {{message({{"MessageType", {"Result"}}, {"Number", {"0"}}})}, "usbmuxd result -1"},
           {{message(attached(1, "a"))}, bad + "unexpected reply to Connect"},
           {{raw(16)}, bad + "unexpected reply to Connect"},
           {{raw(15)}, bad + "bad message length 15"},
           {{raw(1'048'576)}, bad + "bad message length 1048576"},
           {{raw(1'048'575, "cut")}, bad + "socket closed"},
           {{Bytes(3)}, bad + "socket closed"},
           {{raw(20, "junk")}, bad + "non-dictionary message"},
           {{raw(16 + array.size(), array)}, bad + "non-dictionary message"},
           {{result(0), {0, 0, 0, 0}}, bad + "bad lockdown reply length 0"},
           {{result(0), {0, 1, 0, 0}}, bad + "bad lockdown reply length 65536"},
           {{result(0), {0, 0, 0, 1, 'x'}}, bad + "lockdown GetValue(DeviceName) not answered"},
           {{result(0), nameReply("")}, bad + "lockdown GetValue(DeviceName) not answered"},
       }) {
    const auto name = scheduler.start(usbmux.deviceName(1, queue));
    FakeConnection& connection = answer(replies);
    // Ends the wait of the replies that are cut short. Where the reply itself was bad, the earlier
    // error must stand.
    hangUp(connection);
    EXPECT_EQ(failureOf(name), expected);
    EXPECT_EQ(connection.state(), State::cancelled) << expected;
  }
}

TEST_F(UsbmuxTest, SilenceEndsInAnErrorAndEveryWaitCanBeCancelled) {
  // Silence before the answer to Connect is a time-out, but after it the name is reported as not
  // answered.
  for (const auto& [replies, timeOut] : std::vector<std::pair<std::vector<Bytes>, std::string>>{
           {{}, "Connection timed out"},
           {{result(0)}, "usbmuxd protocol error: lockdown GetValue(DeviceName) not answered"}}) {
    for (const bool cancels : {false, true}) {
      auto name = scheduler.start(usbmux.deviceName(1, queue));
      const FakeConnection& connection = answer(replies);
      if (cancels) name.cancel();
      scheduler.advance(cancels ? 0s : 10s);
      EXPECT_EQ(failureOf(name), cancels ? "cancelled" : timeOut);
      EXPECT_EQ(connection.state(), State::cancelled);
    }
  }
  // The connection is never accepted here, so this cancels the wait for it to open.
  auto opening = scheduler.start(usbmux.listDevices(queue));
  scheduler.runUntilIdle();
  opening.cancel();
  scheduler.runUntilIdle();
  EXPECT_EQ(failureOf(opening), "cancelled");
  EXPECT_EQ(network.connections.back()->state(), State::cancelled);
}

TEST_F(UsbmuxTest, TheWatcherPublishesSortedListsAsDevicesAndNamesArrive) {
  watch();
  answer({list({attached(1, "b"), attached(2, "A")})});
  // Sorted by UDID and not by ID, which would put device 1 first.
  EXPECT_THAT(news(), ElementsAre(Devices{{2, "A"}, {1, "b"}}));
  // The watcher asks to listen before it asks for names, so this answer must come before the one
  // for lockdown.
  FakeConnection& listening = answer({result(0)});

  const FakeConnection& lockdown = answer({result(0), nameReply("Ann’s iPad")});
  EXPECT_THAT(news(), ElementsAre(Devices{{2, "A"}, {1, "b", "Ann’s iPad"}}));
  // The first thing sent was the Connect request; the second is this one, behind its four-byte
  // length.
  EXPECT_EQ(
      codec.decode(ByteView(lockdown.sent.at(1)).subspan(4)),
      (Dictionary{{"Request", {"GetValue"}}, {"Key", {"DeviceName"}}, {"Label", {"Brightweave"}}}));
  EXPECT_EQ(lockdown.state(), State::cancelled);

  // Neither a network device nor the loss of an unknown one changes the list, so nothing is
  // published.
  say(listening, message(attached(3, "c", "Network")));
  say(listening, detached(9));
  EXPECT_TRUE(news().empty());

  // Device 2 leaves while its name is being asked for. Its removal gives the one list, and the
  // name that comes afterwards must not bring it back.
  FakeConnection& lateName = answer({result(0)});
  say(listening, detached(2));
  say(lateName, nameReply("Gone"));
  EXPECT_THAT(news(), ElementsAre(Devices{{1, "b", "Ann’s iPad"}}));

  // A device attached again under the same ID loses its name until lockdown has been asked anew,
  // hence two lists.
  say(listening, message(attached(1, "b")));
  answer({result(0), nameReply("Renamed")});
  EXPECT_THAT(news(), ElementsAre(Devices{{1, "b"}}, Devices{{1, "b", "Renamed"}}));
}

TEST_F(UsbmuxTest, TheWatcherForgetsItsDevicesWithTheDaemonAndListensAgain) {
  watch();
  answer({list({})});
  hangUp(answer({}));
  // The list was empty before the daemon hung up, so forgetting it is no news.
  EXPECT_TRUE(news().empty());

  // One millisecond short of the delay there are still just the connections that listed and
  // listened.
  scheduler.advance(3s - 1ms);
  EXPECT_EQ(network.connections.size(), 2);
  scheduler.advance(1ms);
  hangUp(answer({message(attached(1, "a"))}));
  EXPECT_THAT(news(), ElementsAre(Devices{{1, "a"}}, Devices{}));
  EXPECT_EQ(log.count("usbmux watcher: usbmuxd protocol error: socket closed — retrying in 3s"), 2);

  scheduler.advance(3s);
  FakeConnection& listening = answer({});
  // Delivered without running the scheduler, so the message is still on its way when the watcher
  // goes.
  listening.deliver(message(attached(1, "a")));
  watcher.reset();
  scheduler.advance(10s);
  EXPECT_TRUE(news().empty());
  // A retry after the watcher's end would have left a connection here that is still preparing.
  for (const auto& connection : network.connections)
    EXPECT_EQ(connection->state(), State::cancelled);
}

TEST_F(UsbmuxTest, TheRealDaemonListsListensAndRefuses) {
  LinuxNetwork sockets;
  const Usbmux client(sockets, codec);
  EXPECT_THROW(scheduler.await(client.listDevices(queue)), std::system_error);

  // Its own /sys and /dev/bus keep the daemon away from a developer's phone.
  const Process daemon({"unshare", "--mount", "sh", "-c",
                        "mount -t tmpfs tmpfs /sys && mount -t tmpfs tmpfs /var/lib && "
                        "mount -t tmpfs tmpfs /dev && mkdir -p /dev/bus/usb && "
                        "exec usbmuxd --foreground --verbose --no-preflight"});
  // Connecting any earlier could find no socket yet.
  ASSERT_TRUE(daemon.waitForOutput("Initialization complete")) << daemon.output();
  EXPECT_TRUE(scheduler.await(client.listDevices(queue)).empty());
  EXPECT_EQ(failureOf([&] { scheduler.await(client.connect(42, 9012, queue)); }),
            "no USB device attached");

  // Uses the client's single steps, because the connection has to stay open after the reply to
  // Listen.
  OwnedConnection listening = scheduler.await(client.open(queue));
  scheduler.await(client.send({{"MessageType", {"Listen"}}}, listening));
  EXPECT_EQ(scheduler.await(client.readMessage(listening)),
            (Dictionary{{"MessageType", {"Result"}}, {"Number", {0}}}));
  daemon.signal(SIGTERM);
  EXPECT_EQ(failureOf([&] { scheduler.await(client.readMessage(listening)); }),
            "usbmuxd protocol error: socket closed");
}

}  // namespace
}  // namespace tessary
