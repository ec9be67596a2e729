/*
 * Connects tablets to the application over a cable, over WiFi or over both, and checks what its
 * user, the desktop and the tablet each see. A Tablet given `network_` is reachable by WiFi, and
 * one given the device socket by cable, for as long as a UsbLead lives. The tests press controls
 * by their names, wait for the text that follows, and then check the monitors, the picture and the
 * logs. The keyring is locked at different moments to catch the application while it waits for a
 * key.
 */
#include "system/application/Desk.h"

namespace tessary {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::StartsWith;

// The text of a device's row. rowOf("USB") gives "USB · Extend · Balanced (recommended)".
std::string rowOf(const std::string& transports, const std::string& mode = "Extend") {
  return transports + " · " + mode + " · Balanced (recommended)";
}

// The network's keyring is on the session bus of Desk, which is there by now, as a base is built
// before the members of its derived class.
class Connecting : public Desk {
 protected:
  // The tablet is built straight into the caller's variable, with no copy or move.
  Tablet androidPhone() { return {accessibility_, "Pixel", {"--kind", "android"}, &network_}; }

  WirelessNetwork network_{session_};
};

TEST_F(Connecting, AnIPadPairsOverItsCableAndThenConnectsOverWiFi) {
  const Tablet pad(accessibility_, "Ada’s iPad", {"--usb-socket", UsbLead::kDeviceSocket},
                   &network_);
  // Optional, so that the test can pull the cable halfway through by destroying it.
  std::optional<UsbLead> lead(std::in_place);
  const auto application = launchFirstTime();

  application->waitUntilShown(rowOf("USB · WiFi"));
  connect(*application, "Ada’s iPad");
  EXPECT_THAT(desktop_.monitors(), ElementsAre("DUMMY0 1280x800+0+0", "DUMMY1 800x600+1280+0"));
  expectStreaming(kExtension, pad);
  // The iPad is found by both ways and must still have a single row.
  EXPECT_THAT(application->names(), Contains(StartsWith("Select device: ")).Times(1));
  // With both ways open, the first connection took the cable.
  EXPECT_EQ(application->timesLogged("status[wifi:"), 0U);

  // Without the cable the row stays, now for WiFi alone, while the session ends and takes its
  // monitor along.
  lead.reset();
  application->waitUntilShown(rowOf("WiFi"));
  application->waitUntilShown("Not connected");
  waitForMonitors(1);

  connect(*application, "Ada’s iPad");
  EXPECT_GT(application->timesLogged("status[wifi:"), 0U);
  expectStreaming(kExtension, pad);
}

TEST_F(Connecting, AnUnpairedIPadIsSentToItsCable) {
  const Tablet pad(accessibility_, "Stranger", {}, &network_);
  const auto application = launchFirstTime();

  application->press("Select device: Stranger");
  application->press("Connect selected (1)");
  application->waitUntilShown("Pair with a USB cable first", 2);  // The alert and its heading.
  application->press("OK");
  application->waitUntilGone("OK");

  EXPECT_THAT(application->names(), Contains("Not connected"));
  // The tablet saw no connection: the application turned it down by itself.
  EXPECT_EQ(pad.program().timesLogged("new connection"), 0U);
}

TEST_F(Connecting, QuittingWhileTheKeyringAsksToBeUnlockedEndsAtOnce) {
  const Tablet pad(accessibility_, "Pad", {"--usb-socket", UsbLead::kDeviceSocket}, &network_);
  std::optional<UsbLead> lead(std::in_place);
  const auto application = launchFirstTime();
  connect(*application, "Pad");
  // The pairing is made and stored by now. With the cable gone, the next connection has to go by
  // WiFi, and for that the key must come from the locked keyring.
  lead.reset();
  application->waitUntilShown("Not connected");
  waitForMonitors(1);

  // Only now, as it ends after a few idle seconds.
  const KeyringPrompter prompter(session_, desktop_.environment());
  network_.keyring().lock();
  application->press("Select device: Pad");
  application->press("Connect selected (1)");
  require("the keyring asked to be unlocked", [&] { return prompter.isAsking(); });
  application->press("Settings");
  application->press("Quit Tessary");
  const Instant asked = SystemClock::shared().now();
  application->waitUntilEnded();
  // The clock starts when the last press has returned. This bound is apart from the limit of
  // waitUntilEnded, which is the wait's own.
  EXPECT_LT(SystemClock::shared().now() - asked, 2s);
  require("the prompt went with it", [&] { return !prompter.isAsking(); });
}

// Its session waits to keep the key that the iPad hands over on the cable.
TEST_F(Connecting, QuittingWhileASessionWaitsForTheKeyringEndsAtOnce) {
  const Tablet pad(accessibility_, "Pad", {"--usb-socket", UsbLead::kDeviceSocket});
  const UsbLead lead;
  const auto application = launchFirstTime();
  const KeyringPrompter prompter(session_, desktop_.environment());
  // Locked before the device connects for the first time, unlike in the test above, so that the
  // new key cannot be stored.
  network_.keyring().lock();
  connect(*application, "Pad");
  require("the keyring asked to be unlocked", [&] { return prompter.isAsking(); });

  // One press more than in the test above: a session is running here, so quitting asks first.
  for (const char* control : {"Settings", "Quit Tessary", "Quit"}) application->press(control);
  const Instant asked = SystemClock::shared().now();
  application->waitUntilEnded();
  EXPECT_LT(SystemClock::shared().now() - asked, 2s);
  // The session came to its end and was not given up on.
  EXPECT_EQ(application->timesLogged("without waiting any longer"), 0U);
  require("the prompt went with it", [&] { return !prompter.isAsking(); });
}

TEST_F(Connecting, AnAndroidDeviceAsksOnceUntilItsPairingIsReset) {
  const Tablet phone = androidPhone();
  const auto application = launchFirstTime();
  // Waits for the earlier session and its monitor to go, so that what follows belongs to the new
  // one. It does not tick the device again, as the tick outlasts a disconnection.
  const auto connectAgain = [&] {
    application->waitUntilShown("Not connected");
    waitForMonitors(1);
    application->press("Connect selected (1)");
  };

  application->press("Select device: Pixel");
  connectAgain();
  phone.program().waitUntilShown("Accept");
  // While the phone still asks, the desktop has the primary monitor alone.
  EXPECT_EQ(desktop_.monitors().size(), 1U);
  phone.program().press("Accept");
  application->waitUntilShown("Connected");
  expectStreaming(kExtension, phone);

  application->press("Disconnect");
  connectAgain();
  application->waitUntilShown("Connected");
  EXPECT_EQ(phone.program().timesLogged("asks to pair"), 1U);

  for (const char* control :
       {"Settings", "More settings", "Reset Android pairing…", "Clear Android pairing", "Done"}) {
    application->press(control);
  }
  // Nobody pressed "Disconnect" this time: clearing the pairing has to end the running session for
  // this wait to succeed.
  connectAgain();
  phone.program().press("Accept");
  application->waitUntilShown("Connected");
  EXPECT_EQ(phone.program().timesLogged("asks to pair"), 2U);
}

TEST_F(Connecting, ApplyingMirrorReconnectsThatDeviceAlone) {
  const Tablet pad(accessibility_, "Pad", {"--usb-socket", UsbLead::kDeviceSocket});
  const UsbLead lead;
  const Tablet phone = androidPhone();
  const auto application = launchFirstTime();
  connect(*application, "Pad");
  application->press("Select device: Pixel");
  // The count is 1 although two devices are there, as Pad is connected already and is not counted.
  application->press("Connect selected (1)");
  phone.program().press("Accept");
  application->waitUntilShown("Connected", 2);
  waitForMonitors(3);

  for (const char* control : {"Mirror", "Apply to this device (reconnect)", "Reconnect"}) {
    application->press(control);
  }
  // From three monitors to two: the phone now shows the primary one and has none of its own.
  waitForMonitors(2);
  application->waitUntilShown("Connected", 2);

  EXPECT_THAT(application->names(), testing::IsSupersetOf({rowOf("USB"), rowOf("WiFi", "Mirror")}));
  expectStreaming(kPrimary, phone);
  expectStreaming(kExtension, pad);
  // Still the first connection, so Pad was left alone while the phone reconnected.
  EXPECT_EQ(pad.program().timesLogged("new connection"), 1U);
}

}  // namespace
}  // namespace tessary
