/*
 * Opens the settings sheet and the guide for new users and checks what they leave behind: opened
 * addresses, stored defaults, keychain entries and the sessions that remain. The sheet is looked
 * up again for each action, since closing and reopening it happens within a test. Alerts take
 * their replies from a scripted list, and queued work runs once the scheduler is drained. Whether
 * the guide opens depends on stored keys, which is why its tests remove a key and launch again on
 * the same simulated platform.
 */
#include "base/BuildInfo.h"
#include "links/pairing/AndroidPinnedTLS.h"
#include "support/Process.h"
#include "support/ui/ApplicationTest.h"

namespace tessary {
namespace {

using Controls::button;
using Controls::texts;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class Settings : public ApplicationTest {
 protected:
  Settings() {
    launch();
    press("Settings");
  }

  void choose(const std::string& name) {
    Controls::press(*dialog(), name);
    // Part of what a press sets off can be queued, so results are checked after this has run.
    platform.scheduler.runUntilIdle();
  }
};

TEST_F(Settings, OpensCollapsedAndClosesFromTheKeyboard) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    EXPECT_EQ(dialog()->width(), 510);
    EXPECT_THAT(texts(*dialog()), Not(Contains("Diagnostic logs")));
    const int collapsed = dialog()->height();
    choose("More settings");
    EXPECT_GT(dialog()->height(), collapsed);
    Controls::type(*dialog(), key);
    EXPECT_EQ(dialog(), nullptr);
    // The second round starts here, and its first checks show that a sheet closed while expanded
    // opens collapsed again.
    press("Settings");
  }
}

TEST_F(Settings, ItsLinksLeadToThePagesAndTheHelpsSections) {
  choose("More settings");
  for (const char* name : {"Website & client downloads", "Privacy policy", "Connection help",
                           "Open-source licenses", "Display settings…"}) {
    choose(name);
  }
  EXPECT_THAT(workspace.opened,
              ElementsAre(BuildInfo::downloadURL, BuildInfo::privacyURL, BuildInfo::helpURL,
                          EndsWith("/ThirdPartyNotices.txt"), EndsWith("Help.html#Displays")));

  // Keeps the display link and collects those of the Manage buttons beside it. These share one
  // text, so they are found by a search through all buttons.
  workspace.opened = {workspace.opened.back()};
  for (auto* control : dialog()->findChildren<QAbstractButton*>()) {
    if (control->text() == "Manage") control->click();
  }
  // A set drops repeats, so 4 means that four different sections are reached.
  EXPECT_EQ(std::set(workspace.opened.begin(), workspace.opened.end()).size(), 4);
  for (const std::string& url : workspace.opened) {
    // The part after the # is looked up as an id: "Help.html#Displays" needs id="Displays" in the
    // page. Renaming a section without its link fails here.
    EXPECT_THAT(readFile(*platform.host.resource("Help.html")),
                HasSubstr("id=\"" + url.substr(url.find('#') + 1) + '"'));
  }
}

TEST_F(Settings, PermissionRowsFollowTheGrantsAndTheNetwork) {
  choose("More settings");
  // Two grants are in place. The network row asks for nothing until a wireless service has been
  // seen.
  EXPECT_THAT(texts(*dialog()), Contains("Allowed").Times(2));
  EXPECT_THAT(texts(*dialog()), Contains("Not required for a USB connection"));
  EXPECT_THAT(texts(*dialog()), Not(Contains("Allow…")));

  platform.permissions.input = false;
  platform.network.reportServices({{ServiceEndpoint{"Pad", "_t._tcp", "local"}, {}}});
  platform.scheduler.advance(3s);
  EXPECT_THAT(texts(*dialog()), Contains("Requires Accessibility access"));
  EXPECT_THAT(texts(*dialog()), Not(Contains("Not required for a USB connection")));
  platform.permissions.input = true;
  // The press checks the grant again without time passing. Together with the network row, that
  // makes three.
  choose("Allow…");
  EXPECT_THAT(texts(*dialog()), Contains("Allowed").Times(3));

  Controls::pick(*dialog(), "Show app in", "Menu Bar");
  EXPECT_EQ(platform.defaults.text("presentation"), "menuBar");
}

TEST_F(Settings, ARefusedLoginItemShowsItsRealStateAndTheErrorUntilAChangeSucceeds) {
  loginItem.refuses = true;
  choose("Launch at login");
  EXPECT_FALSE(button(*dialog(), "Launch at login").isChecked());
  // Closing and reopening shows that the error is kept outside the sheet.
  choose("Done");
  press("Settings");
  EXPECT_THAT(texts(*dialog()), Contains("Read-only file system"));

  loginItem.refuses = false;
  choose("Launch at login");
  EXPECT_TRUE(loginItem.enabled);
  EXPECT_TRUE(button(*dialog(), "Launch at login").isChecked());
  EXPECT_THAT(texts(*dialog()), Not(Contains("Read-only file system")));
}

TEST_F(Settings, ResettingAndroidPairingEndsOnlyAndroidSessionsAndOnlyWhenItSucceeds) {
  const std::string id = "0A1B2C3D-0000-4000-8000-123456789ABC";
  const AndroidPinnedTLS pins(platform.keychain);
  pins.store(Bytes(32, 7), id);
  stream("Pad");
  stream("aoa:Robot",
         R"({"type":"hello","device":"Android","pixelsWide":1600,"pixelsHigh":1200,"scale":2})");
  // This one has not said hello, so it is not yet known to be an Android device, although its name
  // starts like the other's.
  connect("aoa:Silent");
  choose("More settings");

  // Cancel answers the first question, the next two answer the second question and its failure
  // alert, and the last confirms the third attempt.
  answers = {"Cancel", "Clear Android pairing", "OK", "Clear Android pairing"};
  choose("Reset Android pairing…");
  // A locked keychain makes the reset fail, and then neither the sessions nor the stored pin may
  // go.
  platform.keychain.locked = true;
  choose("Reset Android pairing…");
  platform.keychain.locked = false;
  EXPECT_EQ(alerts.back(), "Could not reset pairing. Try again later.");
  EXPECT_EQ(sessionIDs().size(), 3);
  EXPECT_TRUE(pins.read(id));

  // The sheet is destroyed while the question is open, so the reset has to be completed without
  // it.
  duringAlert = [sheet = dialog()] { delete sheet; };
  choose("Reset Android pairing…");
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:Pad", "usb:aoa:Silent"));
  EXPECT_FALSE(pins.read(id));
}

TEST_F(Settings, ResettingAndroidPairingLeavesTheWindowFreeWhileTheKeychainAsks) {
  platform.keychain.callOn(std::make_shared<ThreadQueue>("keychain"));
  stream("aoa:Robot",
         R"({"type":"hello","device":"Android","pixelsWide":1600,"pixelsHigh":1200,"scale":2})");
  choose("More settings");
  platform.keychain.prompt.close();
  answers = {"Clear Android pairing"};
  choose("Reset Android pairing…");
  // From here on the reset is known to be blocked in the keychain, on its own thread.
  ASSERT_TRUE(
      platform.scheduler.runUntil([this] { return platform.keychain.prompt.waiting() == 1; }));
  // The sheet still answers, and the session lives on until the keychain is done.
  choose("More settings");
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:aoa:Robot"));

  platform.keychain.prompt.open();
  ASSERT_TRUE(platform.scheduler.runUntil([this] { return sessionIDs().empty(); }));
}

class Guide : public ApplicationTest {
 protected:
  void launchAsNewUser() {
    // Removes the mark for having seen the guide and nothing else, so other reasons can still keep
    // it closed.
    platform.defaults.remove("Tessary.installGuide.seen.v1");
    launch();
  }
};

TEST_F(Guide, OpensOnceAndAScannerReadsTheDownloadAddress) {
  // The code has to stay readable for a scanner in the dark scheme too.
  appearance.setColorScheme(ColorScheme::dark);
  launchAsNewUser();
  ASSERT_NE(dialog(), nullptr);
  const std::string picture = platform.host.folder / "guide.png";
  dialog()->grab().save(QString::fromStdString(picture));
  // zbarimg ends the decoded text with a line break, hence the one added to the address.
  EXPECT_EQ(run({"zbarimg", "--quiet", "--raw", "--nodbus", picture}),
            BuildInfo::downloadURL + std::string("\n"));

  Controls::type(*dialog(), Qt::Key_Return);
  EXPECT_THAT(workspace.opened, ElementsAre(BuildInfo::downloadURL));
  EXPECT_EQ(dialog(), nullptr);
  launch();
  EXPECT_EQ(dialog(), nullptr);
}

TEST_F(Guide, GivesWayToASessionAndStaysAwayOnceDeclinedOrNeedless) {
  launchAsNewUser();
  Controls::press(*dialog(), "Don’t remind me again");
  connect("Pad");
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_THAT(workspace.opened, IsEmpty());
  // The seen mark is removed again, so it is the declined reminder that keeps the guide closed.
  launchAsNewUser();
  EXPECT_EQ(dialog(), nullptr);

  // With this mark gone as well, having streamed once must be enough to make the guide needless.
  platform.defaults.remove("Tessary.installGuide.hidden.v1");
  stream("Pad");
  launchAsNewUser();
  EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
}  // namespace tessary
