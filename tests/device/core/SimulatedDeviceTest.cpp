/*
 * Runs SimulatedDevice against a hand-played sender that exchanges framed JSON messages with it,
 * over the USB socket or over a service found by browsing. A test starts a device, dials it and
 * reads its messages in the order in which they are sent, so a skipped read shifts all later ones.
 * Waiting goes through one scheduler, whose await also passes on the failure of a dial or a
 * handshake. The devices and the test share one keychain, which lets a test see what has been
 * stored and lock it.
 */
#include <gmock/gmock.h>

#include "base/text/Encoding.h"
#include "base/wire/Framing.h"
#include "base/wire/Json.h"
#include "device/core/SimulatedDevice.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "links/usbmux/UsbmuxDeviceWatcher.h"
#include "linux/net/LinuxNetwork.h"
#include "linux/plist/XmlPropertyListCodec.h"
#include "support/LogCapture.h"
#include "support/MemoryDefaults.h"
#include "support/MemoryKeychain.h"
#include "support/Schedulers.h"
#include "support/services/AvahiDaemon.h"

namespace tessary {

namespace {

/// Devices on the real network, and a sender that the test plays message by message.
class SimulatedDeviceTest : public testing::Test {
 protected:
  ~SimulatedDeviceTest() override { closeDevices(); }

  // Returns once the device is ready, so a test can dial at once. The reference stays valid while
  // more devices are added, because the vector holds pointers, and ends with closeDevices.
  SimulatedDevice& startDevice(const DeviceOptions& options) {
    SimulatedDevice& device = *devices.emplace_back(std::make_unique<SimulatedDevice>(
        SimulatedDevice::Services{scheduler, network, keychain, codec}, options, folder.path()));
    EXPECT_TRUE(
        scheduler.runUntil([&] { return device.receiver().status.get() == "Ready to connect"; }));
    return device;
  }
  void closeDevices() {
    for (const auto& device : devices) device->close();
    // Work that is still queued has to finish before the devices it may refer to are destroyed. A
    // second call, as from the destructor after a test's own, finds an empty list.
    EXPECT_TRUE(scheduler.drain());
    devices.clear();
  }

  OwnedConnection dialUsb(std::uint16_t port = 9012) {
    return OwnedConnection(scheduler.await(usbmux.dial({}, port, scheduler.mainQueue())));
  }
  void send(OwnedConnection& link, const Json& message) {
    scheduler.await(link.send(frame(asBytes(message.dump()))));
  }
  /// The next message but pings; an empty one once the device has hung up.
  Json read(OwnedConnection& link) try {
    const auto header = scheduler.await(link.receiveExactly(kFrameHeaderBytes));
    // The stream ended between two messages, which is how a hang-up looks when it isn't reported
    // as an error.
    if (!header) return Json::object();
    // An end inside a message is not taken for a hang-up: value() throws bad_optional_access,
    // which the handler below doesn't catch.
    Json message =
        Json::parse(scheduler.await(link.receiveExactly(readBigEndian32(*header))).value());
    // Indexing adds a null type to a message that has none, so only the objects made for a hang-up
    // are empty.
    return message["type"] == "ping" ? read(link) : message;
  } catch (const std::system_error&) {
    return Json::object();
  }

  LogCapture log;
  TemporaryFolder folder;
  const std::string socket = folder / "usb";
  LinuxNetwork network;
  MemoryKeychain keychain;
  XmlPropertyListCodec codec;
  Usbmux usbmux{network, codec, socket};
  ThreadedScheduler scheduler;
  std::vector<std::unique_ptr<SimulatedDevice>> devices;
};

TEST_F(SimulatedDeviceTest, IsAnIPadToTheMultiplexersClient) {
  SimulatedDevice& device = startDevice({.usbSocket = socket, .name = "Küche/Pad"});
  using std::filesystem::perms;
  // With the owner's bits masked out nothing may remain: group and others have no access to the
  // socket.
  EXPECT_EQ(std::filesystem::status(socket).permissions() & ~perms::owner_all, perms::none);
  // The command lists listening TCP sockets without a heading, so a device on USB alone opens
  // none. This needs a machine where nothing else listens.
  EXPECT_EQ(run({"ss", "-Hltn"}), "");
  {
    // Declared before the watcher, whose callback writes to it, so that it is destroyed after it.
    std::optional<std::string> name;
    const UsbmuxDeviceWatcher watcher(scheduler, usbmux,
                                      [&](const auto& list) { name = list.at(0).name; });
    EXPECT_TRUE(scheduler.runUntil([&] { return name == "Küche/Pad"; }));
  }
  EXPECT_THAT([&] { dialUsb(9000); },
              testing::ThrowsMessage<Usbmux::Failure>("the device is not listening on the port"));

  OwnedConnection link = dialUsb();
  EXPECT_EQ(read(link)["id"], device.installID());
  EXPECT_EQ(read(link)["type"], "pairing");
  // A key found in the shared keychain now would have been put there by the device, while storing
  // it is the sender's part.
  EXPECT_EQ(PairingTransport(keychain).read(device.installID()), std::nullopt)
      << "paired by itself";
  device.close();
  EXPECT_EQ(read(link)["type"], "closing");
}

TEST_F(SimulatedDeviceTest, WithoutAKeyringOnlyTheCableWorks) {
  keychain.locked = true;
  // Wi-Fi can't do without a stored key, so the start itself fails; over USB the device starts and
  // merely logs the lack.
  EXPECT_THROW(startDevice({.wifi = true}), PairingTransport::Failure);
  SimulatedDevice& device = startDevice({.usbSocket = socket});
  EXPECT_TRUE(log.contains("hands over no pairing key"));

  OwnedConnection link = dialUsb();
  EXPECT_EQ(read(link)["type"], "hello");
  device.close();
  // The closing message comes right after the hello, so no pairing message was sent in between.
  EXPECT_EQ(read(link)["type"], "closing");
}

TEST_F(SimulatedDeviceTest, EachRunningDeviceHasItsOwnLastingIdentity) {
  const std::string first = startDevice({.wifi = true}).installID();
  const SimulatedDevice& second = startDevice({.wifi = true});
  EXPECT_EQ(second.name(), "Simulated iPad 2");
  EXPECT_NE(second.installID(), first);
  closeDevices();
  // With both devices gone, the first identity is free again and is taken up, so it has to outlive
  // the device object.
  EXPECT_EQ(startDevice({.wifi = true}).installID(), first);
}

class WirelessDeviceTest : public SimulatedDeviceTest {
 protected:
  // Waits for the first non-empty result and takes its first entry, so it suits tests with a
  // single wireless device. The browser is destroyed before the list that its callback fills.
  BrowseResult find() {
    std::vector<BrowseResult> found;
    const auto browse = network.browse(PairingTransport::serviceType, scheduler.mainQueue(),
                                       [&](auto results) { found = std::move(results); });
    EXPECT_TRUE(scheduler.runUntil([&] { return !found.empty(); }));
    return found.at(0);
  }
  OwnedConnection dial(NetworkParameters tls) {
    OwnedConnection link(network.makeConnection(find().endpoint, std::move(tls)));
    // A failed handshake throws here, which is what a test with a wrong key relies on.
    scheduler.await(link.start(scheduler.mainQueue()));
    return link;
  }
  /// Answers the challenge as the computer "Desk" whose credential is `digit` throughout.
  OwnedConnection requestPairing(char digit, bool withItsNonce = true) {
    OwnedConnection link =
        dial(AndroidPinnedTLS::parameters({}, std::make_shared<AndroidPinnedTLS::Observation>()));
    // Keeps this connection's nonce for the test and takes out the previous one, which then serves
    // as a replayed answer.
    const std::string stale = std::exchange(nonce, read(link)["nonce"]);
    // The device has to step over this large frame and still take the request behind it.
    scheduler.await(link.send(frame(Bytes(2'000'000))));  // A picture that was on its way.
    send(link, {{"type", "pairRequest"},
                {"nonce", withItsNonce ? nonce : stale},
                {"credential", std::string(64, digit)},
                {"name", "Desk"}});
    return link;
  }
  // Without a name this waits until the question has been withdrawn. It looks at the first device
  // only.
  bool asksAbout(const std::optional<std::string>& name) {
    return scheduler.runUntil(
        [&] { return devices[0]->pairingPrompt().computerName().get() == name; });
  }

  // These are destroyed before the base class closes the devices, so closing must not depend on
  // them.
  MessageBus bus = MessageBus::system();
  AvahiDaemon avahi{bus};
  std::string nonce;
};

TEST_F(WirelessDeviceTest, AnIPadTakesOnlyTheKeyThatItHandedOverOnItsCable) {
  const std::string id = startDevice({.usbSocket = socket, .wifi = true}).installID();
  EXPECT_EQ(find().txt, (TxtRecord{{"id", id}, {"pv", "3"}}));
  EXPECT_THROW(dial(PairingTransport::parameters(Bytes(32), id)), std::system_error);

  OwnedConnection cable = dialUsb();
  // The hello comes first on the cable, and the key is in the message after it.
  read(cable);
  const Bytes key = decodeBase64(read(cable)["key"].get<std::string>()).value();
  OwnedConnection link = dial(PairingTransport::parameters(key, id));
  EXPECT_EQ(read(link)["type"], "hello");
  send(link, {{"type", "welcome"}});
  EXPECT_TRUE(read(link).contains("cursorPort")) << "the key must not follow on the network";
}

TEST_F(WirelessDeviceTest, AnAndroidDeviceAsksItsUserAboutEveryUnknownCredential) {
  PairingPrompt& prompt = startDevice({.wifi = true, .kind = DeviceKind::android}).pairingPrompt();
  EXPECT_EQ(find().txt.at("security"), "android-tls2");

  OwnedConnection accepted = requestPairing('a');
  ASSERT_TRUE(asksAbout("Desk"));
  // While one question is open, another computer is declined at once and the prompt isn't
  // disturbed.
  OwnedConnection meanwhile = requestPairing('b');
  EXPECT_EQ(read(meanwhile)["type"], "pairingDeclined");
  prompt.answer(true);
  EXPECT_EQ(read(accepted)["device"], "Android");

  // The credential was accepted before, so no question is asked. The hello repeats the nonce of
  // this very challenge, and the stream follows directly.
  OwnedConnection known = requestPairing('a');
  EXPECT_EQ(read(known)["pairingNonce"], nonce);
  EXPECT_EQ(read(known)["type"], "kf");
  OwnedConnection replayed = requestPairing('a', false);
  // A known credential with an old nonce gets no answer at all, just a hang-up.
  EXPECT_TRUE(read(replayed).empty());

  // Being declined while the prompt was busy is not remembered, so this credential is asked about
  // now. It has the accepted computer's name, so the decision hangs on the credential and not on
  // the name.
  OwnedConnection impostor = requestPairing('b');
  ASSERT_TRUE(asksAbout("Desk"));
  prompt.answer(false);
  EXPECT_EQ(read(impostor)["type"], "pairingDeclined");
  EXPECT_TRUE(read(impostor).empty());

  OwnedConnection impatient = requestPairing('c');
  ASSERT_TRUE(asksAbout("Desk"));
  // When the computer hangs up, its question goes away unanswered.
  impatient.cancel();
  EXPECT_TRUE(asksAbout(std::nullopt));
}

TEST_F(WirelessDeviceTest, AvahiSeesABareReceiversOwnAdvertisement) {
  MemoryDefaults defaults;
  LibavDecoders decoders;
  DecodingDisplayLayer layer(decoders, [](const auto&) {});
  const PngDecoder images;
  {
    // The receiver refers to the objects above, so it lives in the inner block and ends first;
    // work left over from it is drained while they still exist.
    StreamReceiver receiver(scheduler, {network, defaults, layer, decoders, images}, {});
    receiver.start();
    const Process browser({"avahi-browse", "--resolve", "--parsable", "_mossgrove._tcp"});
    EXPECT_TRUE(browser.waitForOutput("\"id=" + StreamReceiver::installID(defaults)));
    EXPECT_THAT(browser.output(), testing::ContainsRegex("Brightweave;.*;9000;.*pv=3"));
    receiver.setServiceName("Renamed");
    // The same browser process sees the new name, so renaming updates the advertisement without a
    // restart.
    EXPECT_TRUE(browser.waitForOutput("Renamed"));
  }
  EXPECT_TRUE(scheduler.drain());
}

}  // namespace

}  // namespace tessary
