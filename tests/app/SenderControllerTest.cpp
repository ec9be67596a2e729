/*
 * Drives SenderController through a fixture that is both the fake platform and the presenter, so
 * devices, services, links, alerts and the clock are in the test's hands. A test reports devices
 * or services, connects, plays the receiver's side with messages and link states, and then reads
 * rows, session ids, stored defaults or shown messages. launch() replaces the controller while
 * defaults and keychain stay, as when the application starts again.
 */
#include <gmock/gmock.h>

#include "app/Presenter.h"
#include "app/SenderController.h"
#include "links/pairing/PairingTransport.h"
#include "support/LogCapture.h"
#include "support/session/FakePlatform.h"

namespace tessary {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Target = ConnectionTarget;

// service() carries this id by default, connectOverWiFi() stores a key under it and kHello reports
// it, which is how a service, a key and a hello come to mean one device.
const std::string kPadID = "0A1B2C3D-0000-4000-8000-123456789ABC";
const std::string kRobotID = "5E6F7A8B-0000-4000-8000-123456789ABC";
// The "x" stands for a power action that the sender does not know: the session lists shutdown
// alone. The text is built from kPadID, which therefore has to be defined first.
const std::string kHello =
    helloText(2048, 1536, R"(,"id":")" + kPadID + R"(","power":["x","shutdown"])");

// Passing an empty record gives a service without an id, which can be matched to a device by its
// name but not by its install id.
BrowseResult service(std::string name, TxtRecord txt = {{"id", kPadID}}) {
  return {ServiceEndpoint{std::move(name), "_kestrune-secure._tcp", "local"}, std::move(txt)};
}

class Controller : public testing::Test, public FakePlatform, public Presenter {
 protected:
  // The body runs once the members exist, so the slots for the handlers are ready when the
  // controller fills them.
  Controller() { launch(); }

  std::size_t runAlert(const Alert& alert) override {
    shown.push_back(alert.message);
    // Lets a test change the world while the alert is open, as a real one would allow. The answer
    // is the first button in any case.
    if (duringAlert) duringAlert();
    return 0;
  }
  void showMainWindow() override { shown.emplace_back("window"); }
  void setActivationPolicy(ActivationPolicy policy) override {
    shown.emplace_back(policy == ActivationPolicy::regular ? "regular" : "accessory");
  }

  void launch() {
    // Stands in for a USB watcher: it keeps the handler, so that a test can call apple({...}) or
    // android({...}), and hands back no watcher. A second launch() overwrites the slots, and later
    // calls reach the new controller.
    const auto keepIn = [](DeviceListHandler& slot) {
      return [&slot](DeviceListHandler handler) {
        slot = std::move(handler);
        return nullptr;
      };
    };
    // emplace() destroys the old controller before it makes the new one, so two never run on the
    // same platform.
    controller.emplace(services(), SenderController::UsbWatchers{keepIn(apple), keepIn(android)},
                       *this);
  }
  void discover(const std::vector<BrowseResult>& results) {
    network.reportServices(results);
    scheduler.runUntilIdle();
  }
  void connect(const Target& target, bool userInitiated = true) {
    controller->connect(target, userInitiated, false);
    scheduler.runUntilIdle();
  }
  void connectOverWiFi(const BrowseResult& result) {
    // The key has to be there before the dial, and it is stored under kPadID whatever the result
    // says; a service with another id needs its key stored by the test itself. The cipher is set
    // before the link turns ready, as it would be after a real handshake.
    PairingTransport(keychain).store(Bytes(32, 1), kPadID);
    connect(Target::wifi(result));
    peer().cipherSuite = PairingTransport::cipher;
    peer().setState(Connection::State::ready);
    scheduler.runUntilIdle();
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> texts;
    for (const DeviceEntry& entry : controller->devices().deviceEntries()) {
      const SessionPtr serving = controller->devices().session(entry);
      // A row reads "id|name|transport|session", with nothing after the last bar when no session
      // serves the device.
      texts.push_back(fmt::format("{}|{}|{}|{}", entry.id, entry.name, entry.transportLabel(),
                                  serving ? serving->id : ""));
    }
    return texts;
  }
  std::vector<std::string> sessionIDs() const {
    std::vector<std::string> ids;
    for (const SessionPtr& listed : controller->sessions()) ids.push_back(listed->id);
    return ids;
  }
  // The session that was added last; a test must have at least one before it calls this.
  DeviceSession& session() { return *controller->sessions().back(); }

  LogCapture log;
  DeviceListHandler apple;
  DeviceListHandler android;
  std::vector<std::string> shown;
  Job duringAlert;
  // Declared last and so destroyed first, while the slots, the log and the platform that it was
  // given still exist.
  std::optional<SenderController> controller;
};

TEST_F(Controller, ListsOneRowForEachPhysicalDevice) {
  defaults.set("host", std::string("example.test"));
  launch();
  android({{-1, "aoa:S1", std::nullopt}});
  apple({{1, "U1", "Named"}, {2, "U2", std::nullopt}});
  // "Named" has no id and joins U1 by name. "Renamed" has an id that no device has told yet, so it
  // gets a row of its own, and the bare host and port gets none.
  discover({service("Renamed"), service("Named", {}), {HostPort{"192.0.2.1", 1}, {}}});
  EXPECT_THAT(rows(), ElementsAre("device:U1|Named|USB · WiFi|", "device:U2|iPhone / iPad|USB|",
                                  "device:aoa:S1|Android device|USB|",
                                  "usb:first|Manual (example.test:9012)|USB|",
                                  "service:Renamed|Renamed|WiFi|"));

  connect(Target::usb("U2"));
  say(kHello);
  EXPECT_EQ(rows()[1], "device:U2|Renamed|USB · WiFi|usb:U2") << "its hello ties it to a service";
  // With the cable gone from the list, the session that is still up shows under the service that
  // its hello tied it to. Once the service goes too, the session makes a row by itself, without a
  // transport.
  apple({});
  EXPECT_THAT(rows(), testing::Contains("service:Renamed|Renamed|WiFi|usb:U2"));
  discover({});
  EXPECT_EQ(rows().back(), "usb:U2|iPhone / iPad||usb:U2");
}

TEST_F(Controller, ATargetDecidesTheTransportAndTheDisplaysIdentity) {
  // A negative bump must change nothing: the serial expected below is the one that the next test
  // sees with no bump stored.
  defaults.set("displaySerialBump.usb:a", std::int64_t{-4});
  connect(Target::usb("a"));
  say(kHello);
  // The same target again while its session lives dials nothing, which is why three dials are
  // expected after four connects.
  connect(Target::usb("a"));
  connect(Target::usb("aoa:S1"));
  connect(Target::usb(std::nullopt));
  EXPECT_THAT(cables.dials, ElementsAre(UsbTransport{"a", 9012}, AccessoryTransport{"S1"},
                                        UsbTransport{std::nullopt, 9012}));
  EXPECT_EQ(displays.requests.at(0).serialNumber, 0xe0984a60);

  // One past the largest port, trailing letters, nothing at all and a negative number: none may be
  // cut down to some usable port, and no session starts.
  for (const char* port : {"65536", "90x", "", "-1"}) {
    defaults.set("port", std::string(port));
    launch();
    connect(Target::usb("a"));
    EXPECT_THAT(sessionIDs(), IsEmpty()) << port;
  }
}

TEST_F(Controller, AMovedDisplayIdentityIsKeptForTheNextConnect) {
  constexpr std::uint32_t kSerial = 0xe0984a60;
  // The system does not list a display with the first serial, so within the five seconds the
  // sender moves on to another identity.
  displays.lists = [](const FakeDisplays::Monitor& monitor) {
    return monitor.descriptor.serialNumber != kSerial;
  };
  connect(Target::usb("a"));
  say(kHello);
  scheduler.advance(5s);
  // Counts the requests so far, so that at(earlier) below is the first one of the new connect: it
  // starts at the serial that worked, not at the one that failed.
  const std::size_t earlier = displays.requests.size();
  controller->end(controller->sessions().back());
  connect(Target::usb("a"));
  say(kHello);
  EXPECT_EQ(displays.requests.at(earlier).serialNumber, kSerial + 1);
}

TEST_F(Controller, TheSessionModelFollowsItsSender) {
  connect(Target::usb("U1"));
  // Chosen before the hello, so it has to be dropped; the same call after the hello is stored
  // under the device's id.
  session().setDisplaySize(DisplaySize::native);
  scheduler.advance(1s);
  say(kHello);
  EXPECT_EQ(session().status.get(), "Extending to iPad (1536×1152)");
  EXPECT_THAT(session().powerActions.get(), ElementsAre(PowerAction::shutdown));
  EXPECT_EQ(session().preview.get()->width, 600);
  EXPECT_EQ(session().framesSent.get(), 1);
  EXPECT_TRUE(defaults.flag(kHasConnectedKey));
  EXPECT_EQ(session().displaySize.get(), DisplaySize::default_) << "no choice before a hello";
  EXPECT_EQ(session().displaySizeOutcomes->size(), 4);
  session().setDisplaySize(DisplaySize::native);
  EXPECT_EQ(defaults.text("displaySize." + kPadID), "native");

  controller->disconnectAll();
  scheduler.runUntilIdle();
  EXPECT_THAT(*defaults.get<UserDefaults::Texts>("usbDisabled"), ElementsAre("usb:U1"));
  EXPECT_EQ(displays.monitors.size(), 1);
}

TEST_F(Controller, ConnectingAndDisconnectingAreRemembered) {
  connect(Target::usb("U1"));
  connect(Target::usb("U2"));
  connectOverWiFi(service("Pad"));
  connectOverWiFi(service("Pod"));
  // Disables both cables and forgets both services; connecting U2 and Pod again takes back just
  // their part, which leaves U1 disabled and Pod remembered.
  controller->disconnectAll();
  connect(Target::usb("U2"));
  connectOverWiFi(service("Pod"));
  EXPECT_THAT(*defaults.get<UserDefaults::Texts>("usbDisabled"), ElementsAre("usb:U1"));
  EXPECT_THAT(*defaults.get<UserDefaults::Texts>("wifiRemembered"), ElementsAre("wifi:Pod"));
}

// A link is classified when it becomes ready, so only a redial after the hello can find it direct.
TEST_F(Controller, ASessionOverADirectCableFromAMacSaysCable) {
  connectOverWiFi(service("Pad"));
  say(R"({"type":"hello","device":"Mac","pixelsWide":2048,"pixelsHigh":1536,"scale":2})");
  peer().setState(Connection::State::failed, std::make_error_code(std::errc::broken_pipe));
  scheduler.advance(1s);
  peer().path = pathOver(InterfaceType::wiredEthernet, {"fe80::1%en0", 9012});
  peer().cipherSuite = PairingTransport::cipher;
  peer().setState(Connection::State::ready);
  scheduler.runUntilIdle();
  EXPECT_EQ(session().transportLabel(), "Cable");
}

TEST_F(Controller, AnUnpairedReceiverIsOnlyApproachedAtTheUsersRequest) {
  const auto robot = service("Robot", {{"id", kPadID}, {"security", "android-tls2"}});
  // Without an id there is no key to look up, and nothing is shown even though the user asked. The
  // two after it were not asked for by the user.
  connect(Target::wifi(service("Nameless", {})));
  connect(Target::wifi(service("Pad")), false);
  connect(Target::wifi(robot), false);
  EXPECT_THAT(shown, IsEmpty());

  discover({service("Pad")});
  // The service leaves the list while the alert is open, so what the controller does after the
  // alert cannot lean on the list that it saw before.
  duringAlert = [this] { discover({}); };
  connect(*controller->devices().deviceEntries().at(0).wifiTarget);
  EXPECT_THAT(shown, ElementsAre("Pair with a USB cable first"));
  connect(Target::wifi(robot));
  EXPECT_THAT(sessionIDs(), ElementsAre("wifi:Robot"));
  EXPECT_TRUE(std::holds_alternative<CertificateTls>(peer().parameters.tls));
}

TEST_F(Controller, AReconnectThatTheUserDidNotAskForPinsNothingTakesNothingOverAndAsksNothing) {
  const auto robot = service("Robot", {{"id", kRobotID}, {"security", "android-tls2"}});
  std::vector<FakeConnection*> links;
  const auto sleep = [&](std::size_t link) { say(*links.at(link), R"({"type":"sleeping"})"); };
  // The lambdas run inside the loop below, once it has filled links: 0 is Pad over Wi-Fi, 1 the
  // cable, 2 the robot. Both cases end with nothing shown to the user.
  const std::tuple<const char*, std::function<void()>, std::vector<std::string>> cases[] = {
      // The cable first, while the device's Wi-Fi session is still there.
      {"asleep",
       [&] {
         sleep(1);
         sleep(0);
         sleep(2);
       },
       {}},
      {"restarted",
       [&] {
         controller->restartAll();
         scheduler.runUntilIdle();
       },
       {"usb:U1"}},
  };
  for (const auto& [name, reconnect, left] : cases) {
    SCOPED_TRACE(name);
    launch();
    links.clear();
    connectOverWiFi(service("Pad"));
    links.push_back(&peer());
    connect(Target::usb("U1"));
    links.push_back(&peer());
    // Reported after both connects, because a cable device already known as Pad would have the
    // second path take over from the first, and there would be no two sessions to tell apart.
    apple({{1, "U1", "Pad"}});
    connect(Target::wifi(robot));
    peer().setState(Connection::State::ready);
    links.push_back(&peer());
    // Unreadable, so that only the user would be told to pair the receiver again.
    keychain.locked = true;
    reconnect();
    keychain.locked = false;
    EXPECT_THAT(shown, IsEmpty());
    EXPECT_EQ(sessionIDs(), left);
  }
}

TEST_F(Controller, AKeychainPromptLeavesTheWindowFreeAndTheRulesActOnWhatIsThereAfterIt) {
  keychain.callOn(std::make_shared<ThreadQueue>("keychain"));
  PairingTransport(keychain).store(Bytes(32, 1), kPadID);
  apple({{1, "U1", "Pad"}});
  keychain.prompt.close();
  controller->connect(Target::wifi(service("Pad")), true, false);
  // One caller waiting shows that the key is being read and held at the prompt; the cable connects
  // meanwhile on the main queue.
  ASSERT_TRUE(scheduler.runUntil([this] { return keychain.prompt.waiting() == 1; }));
  connect(Target::usb("U1"));
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:U1"));

  // Counted before the prompt opens, so that the last wait can tell the Wi-Fi dial from the
  // connections made earlier.
  const std::size_t dialled = network.connections.size();
  keychain.prompt.open();
  ASSERT_TRUE(
      scheduler.runUntil([this] { return sessionIDs() == std::vector<std::string>{"wifi:Pad"}; }));
  EXPECT_TRUE(log.contains("user chose wifi:Pad — taking over from usb:U1"));
  // Its dial reads the key on the keychain's thread, which must end before the keychain does.
  EXPECT_TRUE(scheduler.runUntil([&] { return network.connections.size() > dialled; }));
}

TEST_F(Controller, OnlyTheUserMovesADeviceToItsOtherPath) {
  apple({{1, "U1", "Pad"}});
  connect(Target::usb("U1"));
  connectOverWiFi(service("Pad"));
  EXPECT_TRUE(log.contains("user chose wifi:Pad — taking over from usb:U1"));
  // A connect that the user did not ask for leaves the Wi-Fi session in charge, while the same
  // connect by the user moves the device to the cable.
  connect(Target::usb("U1"), false);
  EXPECT_THAT(sessionIDs(), ElementsAre("wifi:Pad"));
  connect(Target::usb("U1"));
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:U1"));
}

TEST_F(Controller, AHelloThatRevealsTwinsKeepsTheCable) {
  connectOverWiFi(service("Renamed"));
  connect(Target::usb("U1"));
  EXPECT_EQ(sessionIDs().size(), 2);
  // Until this hello nothing links U1 to the service, as neither a name nor an id is known for it.
  // The id that it tells is that of the service, and the Wi-Fi session goes.
  say(kHello);
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:U1"));
}

TEST_F(Controller, TwinsKnownByNameOrByTheWiFiHelloKeepTheCableWhileItLives) {
  const std::string other = R"(,"id":")" + kRobotID + '"';
  // The first pair meets by name, the third by the id in both hellos. In the second the empty
  // codec list makes the cable session fail, so it no longer counts as the better path and both
  // sessions stay.
  const std::tuple<const char*, std::string, std::string, std::vector<std::string>> cases[] = {
      {"Pad", "", kHello, {"usb:U1"}},
      {"Pad", R"(,"videoCaps":[])", kHello, {"wifi:Pad", "usb:U1"}},
      {"Other", other, helloText(2048, 1536, other), {"usb:U1"}}};
  for (const auto& [deviceName, cableSays, wifiSays, left] : cases) {
    launch();
    connectOverWiFi(service("Pad"));
    FakeConnection& wifi = peer();
    connect(Target::usb("U1"));
    say(helloText(2048, 1536, cableSays));
    apple({{1, "U1", deviceName}});
    say(wifi, wifiSays);
    EXPECT_EQ(sessionIDs(), left) << deviceName << cableSays;
  }
}

// As after the receiver app was installed again: its cable told the new install id, while its
// service still carries the old one.
TEST_F(Controller, AWiFiSessionKnownByItsHelloCoversTheCableRowOfItsDevice) {
  defaults.set("installIDByUDID", UserDefaults::Dictionary{{"U1", kPadID}});
  launch();
  apple({{1, "U1", std::nullopt}});
  const BrowseResult stale = service("Pad", {{"id", kRobotID}});
  discover({stale});
  // connectOverWiFi() would store the key under kPadID, but this service is looked up by the older
  // id, so the steps are spelled out here.
  PairingTransport(keychain).store(Bytes(32, 1), kRobotID);
  connect(Target::wifi(stale));
  peer().cipherSuite = PairingTransport::cipher;
  peer().setState(Connection::State::ready);
  scheduler.runUntilIdle();
  EXPECT_EQ(rows().at(0), "device:U1|iPhone / iPad|USB|");

  say(kHello);
  EXPECT_THAT(rows(),
              ElementsAre("device:U1|iPhone / iPad|USB|wifi:Pad", "service:Pad|Pad|WiFi|wifi:Pad"));
}

TEST_F(Controller, OnlyACableSessionOfAKnownDeviceRecordsItsInstallID) {
  connectOverWiFi(service("Pad"));
  say(kHello);
  // A cable target without a device id gives nothing to record the install id under, and the Wi-Fi
  // session before it is no cable; just aoa:S1 ends up in the dictionary.
  connect(Target::usb(std::nullopt));
  say(kHello);
  connect(Target::usb("aoa:S1"));
  say(kHello);
  EXPECT_EQ(defaults.get<UserDefaults::Dictionary>("installIDByUDID"),
            (UserDefaults::Dictionary{{"aoa:S1", kPadID}}));
}

TEST_F(Controller, AFailedSessionStaysUntilItIsReplaced) {
  apple({{1, "U1", "Pad"}});
  connect(Target::usb("U1"));
  say(helloText(2048, 1536, R"(,"videoCaps":[])"));
  EXPECT_EQ(session().status.get(),
            "Failed: The receiver does not support the selected video codec.");
  EXPECT_EQ(displays.monitors.size(), 1);
  // Applying options does not bring a failed session back, whereas a connect, even one that the
  // user did not ask for, puts a new session in its place.
  controller->applyOptions(controller->devices().deviceEntries().at(0));
  EXPECT_TRUE(session().failed.get());
  connect(Target::usb("U1"), false);
  EXPECT_EQ(sessionIDs().size(), 1);
  EXPECT_FALSE(session().failed.get());
}

TEST_F(Controller, AFailedSessionCoversNoDevice) {
  const Target cable = Target::usb("U1");
  const Target wifi = Target::wifi(service("Pad"));
  // Tried both ways round. The second connect is not the user's, so it would be refused if the
  // failed session still counted as covering the device.
  for (const auto& [failing, other] : {std::pair(cable, wifi), std::pair(wifi, cable)}) {
    launch();
    apple({{1, "U1", "Pad"}});
    PairingTransport(keychain).store(Bytes(32, 1), kPadID);
    failing.isUSB() ? connect(failing) : connectOverWiFi(*failing.result());
    say(helloText(2048, 1536, R"(,"videoCaps":[])"));
    connect(other, false);
    EXPECT_EQ(sessionIDs().size(), 2) << failing.sessionID();
  }
}

TEST_F(Controller, ASleepingReceiverIsAwaitedAndAClosedOneIsNot) {
  connect(Target::usb("U1"));
  // Slows the redial down to a second, which leaves time to read the status while the receiver
  // sleeps.
  cables.delay = 1s;
  say(R"({"type":"sleeping"})");
  EXPECT_EQ(session().status.get(), "iPhone / iPad is asleep — reconnects when it wakes…");
  scheduler.advance(1s);
  say(R"({"type":"closing"})");
  EXPECT_THAT(sessionIDs(), IsEmpty());
}

TEST_F(Controller, AServiceThatStaysAwayEndsASessionWhoseLinkIsDown) {
  discover({service("Pad")});
  connectOverWiFi(service("Pad"));
  peer().setState(Connection::State::failed);
  // The service is away for two seconds, comes back, and goes again. The count starts anew with
  // the second loss: the session still stands 2999 ms after it and ends at 3000, though the first
  // loss lies much further back.
  discover({});
  scheduler.advance(2s);
  discover({service("Pad")});
  scheduler.advance(2s);
  discover({});
  scheduler.advance(2999ms);
  EXPECT_EQ(sessionIDs().size(), 1);
  scheduler.advance(1ms);
  EXPECT_THAT(sessionIDs(), IsEmpty());
}

TEST_F(Controller, TheLookAtAVanishedServiceLeavesCableSessionsAlone) {
  connect(Target::usb("U1"));
  // The redial hangs for an hour, so the link stays down through the three seconds after which a
  // Wi-Fi session would be ended.
  cables.delay = 1h;
  peer().setState(Connection::State::failed, std::make_error_code(std::errc::broken_pipe));
  discover({});
  scheduler.advance(3s);
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:U1"));
}

TEST_F(Controller, OptionsFollowADeviceToItsOtherPathAndRestartOnlyIt) {
  controller->setQuality(StreamQuality::fast);
  EXPECT_EQ(controller->options({}).quality, StreamQuality::fast);
  EXPECT_EQ(defaults.text("quality"), "fast");
  launch();
  apple({{1, "U1", "Pad"}, {2, "U2", "Other"}});
  connect(Target::usb("U2"));
  connect(Target::usb("U1"));
  say(kHello);
  const DeviceEntry entry = controller->devices().deviceEntries().at(0);
  controller->setOptions(entry, CaptureMode::mirror, std::nullopt);
  controller->applyOptions(entry);
  scheduler.runUntilIdle();
  say(kHello);
  EXPECT_EQ(session().status.get(), "Mirroring to iPad (960×540)");
  // One dial for U2, one for U1 and one more for U1 after its options changed; U2 was not touched.
  EXPECT_EQ(cables.dials.size(), 3);
  controller->restartAll();
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:U2", "usb:U1"));

  launch();
  // The service is found by the install id that the cable's hello told before the restart, so it
  // takes over the mirror mode set for U1.
  EXPECT_EQ(controller->options({.wifiTarget = Target::wifi(service("Renamed"))}),
            (StreamOptions{CaptureMode::mirror, StreamQuality::fast}));
}

TEST_F(Controller, ThePresentationIsStoredAndApplied) {
  // The wrong capitals make this an unknown value, which reads as the dock.
  defaults.set("presentation", std::string("MenuBar"));
  EXPECT_EQ(controller->presentation(), AppPresentation::dock);
  controller->setPresentation(AppPresentation::menuBar);
  controller->setPresentation(AppPresentation::background);
  EXPECT_THAT(shown, ElementsAre("accessory", "accessory", "window"));
  EXPECT_EQ(defaults.text("presentation"), "background");
}

}  // namespace
}  // namespace tessary
