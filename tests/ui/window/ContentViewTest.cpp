/*
 * Plays the user in front of the main window: the tests plug in simulated devices, press controls
 * by their visible names, and compare the texts on show and the controller's sessions. Three kinds
 * of state are kept apart, namely which devices are ticked, which one is in focus for the options,
 * and which have a session, and many checks are about one changing without the others. Scripted
 * answers are used up by the alerts in order, and an alert that finds none counts as dismissed.
 */
#include <QComboBox>
#include <QPointer>

#include "base/BuildInfo.h"
#include "links/pairing/PairingTransport.h"
#include "support/ui/ApplicationTest.h"

namespace tessary {
namespace {

using Controls::button;
using Controls::texts;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

class MainWindowView : public ApplicationTest {
 protected:
  MainWindowView() { launch(); }

  std::vector<std::string> shown() { return texts(window()); }
  // Names can include a live count, so the caller has to pass the name as it reads at that moment.
  bool isEnabled(const std::string& name) { return button(window(), name).isEnabled(); }
};

TEST_F(MainWindowView, TickingADeviceAndConnectingShowsItsProgress) {
  EXPECT_THAT(shown(), Contains("Looking for devices. Open Tessary on your receiver."));
  EXPECT_FALSE(isEnabled("Disconnect selected (0)"));
  press("Connect selected devices");
  EXPECT_THAT(alerts, ElementsAre("Select devices first"));

  plugIn({"Pad"});
  EXPECT_THAT(shown(), IsSupersetOf({"Not connected", "USB · Extend · Balanced (recommended)"}));
  EXPECT_THAT(shown(), Not(Contains("Disconnect all")));
  press("Select device: Pad");
  press("Connect selected (1)");
  EXPECT_THAT(shown(), IsSupersetOf({"Connecting", "Disconnect all", "1 devices selected"}));
  // The label counts ticked devices that are still to be connected. The one ticked device now has
  // a session, so this count drops from 1 to 0 while the one for disconnecting rises to 1.
  EXPECT_FALSE(isEnabled("Connect selected (0)"));
  // The object names stay the same while counts and language change the texts, so code can find
  // these buttons by them.
  EXPECT_EQ(button(window(), "Connect selected (0)").objectName(), "desktop-connect");
  EXPECT_EQ(button(window(), "Disconnect selected (1)").objectName(), "desktop-disconnect");

  platform.scheduler.advance(1s);
  platform.say(helloText());
  EXPECT_THAT(shown(), Contains("Connected"));
  // The unplugged device keeps its row as long as its session exists, which is why there is still
  // a Disconnect to press.
  plugIn({});
  press("Disconnect");  // Its row goes with the session.
  EXPECT_THAT(sessionIDs(), IsEmpty());
  EXPECT_THAT(shown(), Not(Contains("Pad")));
}

TEST_F(MainWindowView, TheSessionButtonsTreatAFailedSessionAsPendingAndAsASession) {
  plugIn({"Live", "Broken", "Idle", "Unticked"});
  for (const char* name : {"Live", "Broken", "Idle"}) press(std::string("Select device: ") + name);
  const SessionPtr live = stream("Live");
  connect("Unticked");
  connectAndFail("Broken");
  // Of the three ticked devices, Broken and Idle count as still to be connected and Live alone as
  // one to disconnect. The two Disconnect buttons are those of Live and Unticked.
  EXPECT_THAT(shown(), IsSupersetOf({"Failed", "Connect selected (2)", "Disconnect selected (1)"}));
  EXPECT_THAT(shown(), Contains("Disconnect").Times(2));

  // The label counts one, but the failed session of Broken goes along with Live. Unticked stays,
  // as it was not selected.
  press("Disconnect selected (1)");
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:Unticked"));
  const SessionPtr broken = connectAndFail("Broken");
  // Enabled in spite of the zero, because there is a failed session to clear away.
  EXPECT_TRUE(isEnabled("Disconnect selected (0)"));
  // All three ticked devices get a session, and the failed one is replaced by a new object, not
  // revived.
  press("Connect selected (3)");
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:Unticked", "usb:Live", "usb:Broken", "usb:Idle"));
  EXPECT_THAT(controller().sessions(), Not(Contains(broken)));
  press("Disconnect all");
  EXPECT_THAT(sessionIDs(), IsEmpty());
}

TEST_F(MainWindowView, SelectionAndFocusOutlastADevicesAbsence) {
  plugIn({"A", "B"});
  press("Select device: B");
  // The second press unticks B but leaves it in focus, so its settings stay on show with nothing
  // selected.
  press("Select device: B");
  EXPECT_THAT(shown(), IsSupersetOf({"B settings", "0 devices selected"}));
  press("Select device: B");
  press("A");
  EXPECT_THAT(shown(), IsSupersetOf({"A settings", "1 devices selected"}));

  plugIn({});
  // An absent device drops out of the connect count but not out of the selection: one is selected,
  // and none can be connected.
  EXPECT_THAT(shown(), IsSupersetOf({"Click a device name to configure it", "1 devices selected"}));
  EXPECT_FALSE(isEnabled("Connect selected (0)"));
  plugIn({"A", "B"});
  EXPECT_TRUE(button(window(), "Select device: B").isChecked());
  press("Clear selection");
  EXPECT_FALSE(button(window(), "Select device: B").isChecked());
  EXPECT_FALSE(isEnabled("Clear selection"));
  EXPECT_THAT(shown(), Contains("A settings"));
}

// The stored key makes the connect read the keychain, and the closed prompt holds that read on a
// thread of its own. While it hangs, one way of taking the connect back is tried per round. Once
// the prompt opens, the late result must not create a session.
TEST_F(MainWindowView, AConnectThatTheUserTakesBackWhileTheKeychainAsksIsNotMade) {
  const std::string padID = "0A1B2C3D-0000-4000-8000-123456789ABC";
  PairingTransport(platform.keychain).store(Bytes(32, 1), padID);
  const QueuePtr keychainQueue = std::make_shared<ThreadQueue>("keychain");
  const std::pair<const char*, std::function<void()>> changesOfMind[] = {
      {"unticked", [&] { press("Select device: Pad"); }},
      {"disconnected once its cable is in",
       [&] {
         // With the cable in, the device is ticked anew and connected a second time while the
         // first connect is still pending. One Disconnect has to end both.
         plugIn({"Pad"});
         press("Select device: Pad");
         press("Connect selected (1)");
         press("Disconnect");
       }},
      {"disconnected with another selected device",
       [&] {
         plugIn({"Other"});
         connect("Other");
         press("Select device: Other");
         // The label counts Other alone, yet the pending connect of the ticked Pad has to be
         // withdrawn as well.
         press("Disconnect selected (1)");
       }},
      {"disconnected with all others",
       [&] {
         plugIn({"Other"});
         connect("Other");
         press("Disconnect all");
       }},
  };
  for (const auto& [name, changeMind] : changesOfMind) {
    SCOPED_TRACE(name);
    launch();
    platform.network.reportServices(
        {{ServiceEndpoint{"Pad", "_kestrune-secure._tcp", "local"}, {{"id", padID}}}});
    platform.scheduler.runUntilIdle();
    platform.keychain.callOn(keychainQueue);
    platform.keychain.prompt.close();
    press("Select device: Pad");
    press("Connect selected (1)");
    // Waits until the read is really blocked. A change of mind before that point would not test
    // the late result.
    ASSERT_TRUE(
        platform.scheduler.runUntil([&] { return platform.keychain.prompt.waiting() == 1; }));
    changeMind();
    EXPECT_THAT(sessionIDs(), IsEmpty());

    platform.keychain.prompt.open();
    // The keychain's thread finishes first and then the work it leaves for the scheduler runs.
    // Without both, the list could be empty just because it is checked too early.
    ASSERT_TRUE(platform.scheduler.finish(keychainQueue));
    platform.scheduler.runUntilIdle();
    EXPECT_THAT(sessionIDs(), IsEmpty());
  }
}

TEST_F(MainWindowView, WithoutThePermissionConnectingOpensItsHelp) {
  plugIn({"Pad"});
  press("Select device: Pad");
  EXPECT_THAT(shown(), Not(Contains("Allow screen recording to begin")));
  platform.permissions.screen = false;
  // The window notices the withdrawn permission once this much simulated time has passed.
  platform.scheduler.advance(3s);
  press("Connect selected (1)");
  press("Open System Settings");
  press("Connection help");
  EXPECT_THAT(sessionIDs(), IsEmpty());
  const auto pane = EndsWith("Help.html#Privacy_ScreenCapture");
  // The connect attempt and the settings button both open the privacy pane, and the help button
  // opens the help page.
  EXPECT_THAT(workspace.opened, ElementsAre(pane, pane, BuildInfo::helpURL));

  platform.permissions.screen = true;
  // The press checks the permission again at once, so no time has to be advanced here.
  press("Allow recording…");
  EXPECT_THAT(shown(), Not(Contains("Allow screen recording to begin")));
}

TEST_F(MainWindowView, OptionsAreStoredAtOnceAndAppliedToOneDeviceOnConfirmation) {
  const std::string apply = "Apply to this device (reconnect)";
  plugIn({"A", "B"});
  press("A");
  EXPECT_THAT(shown(), Not(Contains(apply)));
  const SessionPtr a = stream("A");
  const SessionPtr b = stream("B");
  press("Mirror");
  // Pressing the chosen option again must keep it: the two buttons offer a choice and do not act
  // as switches.
  press("Mirror");
  Controls::pick(window(), "Picture quality", "Fast");
  EXPECT_THAT(shown(),
              IsSupersetOf({"USB · Mirror · Fast", "USB · Extend · Balanced (recommended)"}));
  EXPECT_EQ(Controls::text(button(window(), "Mirror"), QAccessible::Value), "Selected");
  EXPECT_EQ(Controls::text(button(window(), "Extend"), QAccessible::Value), "");
  press("B");
  press("A");
  EXPECT_THAT(shown(), Contains("USB · Mirror · Fast").Times(1)) << "looking stores nothing";

  answers = {"Cancel"};
  press(apply);
  press(apply);
  EXPECT_THAT(controller().sessions(), ElementsAre(a, b)) << "cancelled, and dismissed";
  answers = {"Reconnect"};
  press(apply);
  // The old session of A is gone and its successor joins at the end of the list, so b now comes
  // first.
  EXPECT_THAT(controller().sessions(), ElementsAre(b, Not(a)));

  answers = {"Reconnect"};
  // Everything ends while the question is still open. Confirming it afterwards must not bring back
  // a session for a device that is gone.
  duringAlert = [&] {
    controller().disconnectAll();
    plugIn({});
  };
  press(apply);
  EXPECT_THAT(sessionIDs(), IsEmpty());
}

TEST_F(MainWindowView, TheKeyboardGoesThroughTheControlsInTheOrderTheyAreSeen) {
  plugIn({"B"});
  press("Select device: B");
  // A is seen above B although its controls are made later. Qt's default tab order follows
  // creation, so the walk below depends on the order being set to match the rows.
  plugIn({"A", "B"});
  connect("A");
  button(window(), "Settings").setFocus();
  std::vector<std::string> visited;
  // The walk ends on coming back to Settings, and the limit of 30 steps ends it if the focus gets
  // stuck.
  do {
    Controls::type(window(), Qt::Key_Tab);
    visited.push_back(Controls::text(*window().focusWidget()));
    // Ticking A in passing also brings its options into view. As A has a session, the apply button
    // and "Disconnect selected (1)" can then be reached later in the same walk.
    if (visited.back() == "Select device: A") Controls::type(window(), Qt::Key_Space);
  } while (visited.back() != "Settings" && visited.size() < 30);
  EXPECT_THAT(
      visited,
      ElementsAre("Refresh devices", "Disconnect all", "Select device: A", "A", "Disconnect",
                  "Select device: B", "B", "Clear selection", "Extend", "Mirror",
                  "Balanced (recommended)", "Apply to this device (reconnect)", "Connection help",
                  "Connect selected (1)", "Disconnect selected (1)", "Follow System", "Settings"));
}

/// Counts what makes a window cost time.
struct WorkCounter final : QObject {
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    const QEvent::Type type = event->type();
    work += type == QEvent::Paint || type == QEvent::LayoutRequest || type == QEvent::ChildAdded;
    // Returning false lets the event go on to its receiver, so counting does not change what the
    // window does.
    return false;
  }
  int work = 0;
};

TEST_F(MainWindowView, RoutineUpdatesNeitherPaintNorRebuildAnything) {
  plugIn({"Pad"});
  press("Select device: Pad");
  const SessionPtr session = stream("Pad");
  // A QPointer turns null when its widget is destroyed, so the comparison further down shows that
  // the same button has survived.
  const QPointer focused = &button(window(), "Disconnect");
  focused->setFocus();
  // Layout and paint events that are still pending are worked off before the counting begins.
  Controls::settle();

  WorkCounter counter;
  qApp->installEventFilter(&counter);
  session->framesSent.set(60);
  platform.scheduler.advance(3s);
  controller().refreshDevices();
  Controls::settle();
  EXPECT_EQ(counter.work, 0);

  plugIn({"Another", "Pad"});
  Controls::pick(window(), "Language", "Deutsch");
  // Proves that the counter does see work, without which the zero above would mean little.
  EXPECT_GT(counter.work, 0);
  ASSERT_EQ(window().focusWidget(), focused);
  EXPECT_THAT(shown(), IsSupersetOf({"Trennen", "Auswahl trennen (1)", "Gerät auswählen: Pad"}));
  EXPECT_EQ(platform.defaults.text("zorvLanguage"), "de");
}

TEST_F(MainWindowView, AStrangersNameIsNeitherMarkupNorAShortcutNorAReasonToGrow) {
  // The tags matter to a label that detects rich text, the ampersand to Qt's mnemonics, and the
  // braces to a formatting function.
  const std::string markup = "<b>R&D</b> {} <img src=x>";
  plugIn({markup, std::string(250, 'W')});
  press("Select device: " + markup);
  EXPECT_THAT(shown(), Contains(markup).Times(2));
  EXPECT_THAT(shown(), Contains(markup + " settings"));
  EXPECT_TRUE(button(window(), markup).shortcut().isEmpty());
  // Bringing the 250-character name into focus puts it in the options heading too, where it must
  // not push other controls out of place.
  press(std::string(250, 'W'));
  EXPECT_THAT(Controls::layoutFaults(window()), IsEmpty());
  Controls::keepScreenshot(window(), "strangers");
}

}  // namespace
}  // namespace tessary
