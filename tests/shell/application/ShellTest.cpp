/*
 * Drives the launched application through its menu, window and settings dialog, and checks how
 * they follow the running sessions. Alerts are answered from a prepared list and exits are
 * counted, so a test can go on after quitting. Menu items and buttons are found by their visible
 * text, so a changed label breaks these tests.
 */
#include "base/text/ZorvLanguage.h"
#include "support/ui/ApplicationTest.h"

namespace tessary {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Shell : public ApplicationTest {
 protected:
  Shell() { launch(); }

  /// A disabled item stands in parentheses.
  std::vector<std::string> menu() {
    // Separators have no text and show up as empty strings, so the order and grouping of the menu
    // can be compared too.
    std::vector<std::string> items;
    for (const QAction* action : app->menuBarExtra().menu().actions()) {
      const std::string title = action->text().toStdString();
      items.push_back(action->isEnabled() ? title : "(" + title + ")");
    }
    return items;
  }
  void choose(const QString& title) {
    // A title that matches no item triggers nothing and reports nothing, so the checks after the
    // call have to notice it.
    for (QAction* action : app->menuBarExtra().menu().actions()) {
      if (action->text() == title) action->trigger();
    }
    Controls::settle();
  }
};

TEST_F(Shell, TheMenuAndTheTitleFollowTheSessionsAndTheLanguage) {
  EXPECT_THAT(menu(), ElementsAre("(Ready to connect)", "Open Tessary", "Settings",
                                  "(Disconnect all)", "", "Keep in Dock help", "Quit"));
  connectAndFail("Pad");
  // The session counts as streaming and can still be disconnected after connectAndFail. It leaves
  // the list through the menu item.
  EXPECT_THAT(menu(), testing::IsSupersetOf({"(Streaming)", "Disconnect all"}));
  choose("Disconnect all");
  EXPECT_THAT(sessionIDs(), IsEmpty());

  EXPECT_EQ(window().windowTitle(), "Tessary");
  // The open menu and window must take on the new language without a relaunch.
  ZorvLanguage::shared().setSelection("zh-Hans");
  EXPECT_EQ(menu().front(), "(等待连接)");
  EXPECT_EQ(window().windowTitle().toStdString(), ZorvLanguage::shared().brandName());
}

TEST_F(Shell, ClosingOnlyHidesTheWindowAndSaysSoOnce) {
  plugIn({"Pad"});
  press("Select device: Pad");
  stream("Pad");
  const Job waysBack[] = {[&] { choose("Open Tessary"); },
                          [&] { app->appDelegate().applicationShouldHandleReopen(); },
                          [&] { controller().setPresentation(AppPresentation::background); },
                          [&] { choose("Settings"); }};
  // The window is closed four times and the alert appears once. The selected device survives each
  // way back.
  for (const Job& reopen : waysBack) {
    window().close();
    EXPECT_FALSE(window().isVisible());
    reopen();
    EXPECT_TRUE(Controls::button(window(), "Select device: Pad").isChecked());
  }
  EXPECT_THAT(alerts, ElementsAre("Streaming continues in the background"));
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:Pad"));
  EXPECT_EQ(exits, 0);

  // The last way back already opened the settings. Asking again must not stack a second dialog, so
  // one press of Done leaves none.
  choose("Settings");
  Controls::press(*dialog(), "Done");
  EXPECT_EQ(dialog(), nullptr) << "asking twice opens one sheet";
}

TEST_F(Shell, QuittingAsksOnlyWithSessionsAndOnlyOnceAtATime) {
  choose("Quit");
  EXPECT_EQ(exits, 1);
  EXPECT_THAT(alerts, IsEmpty());

  stream("Pad");
  // Chooses Quit again while the question is showing. A second question would use up another
  // answer and add to the alerts, but there are just two: the one cancelled here and the one from
  // the settings.
  duringAlert = [&] { choose("Quit"); };
  answers = {"Cancel", "Quit"};
  choose("Quit");
  EXPECT_EQ(exits, 1);
  EXPECT_THAT(sessionIDs(), ElementsAre("usb:Pad"));

  press("Settings");
  Controls::press(*dialog(), "Quit Tessary");
  EXPECT_EQ(exits, 2);
  EXPECT_THAT(sessionIDs(), IsEmpty());
  EXPECT_THAT(alerts, ElementsAre("Quit and disconnect?", "Quit and disconnect?"));
}

TEST_F(Shell, WorksWithoutItsBundle) {
  for (const auto& file : std::filesystem::directory_iterator(platform.host.folder.path())) {
    std::filesystem::remove(file);
  }
  // The constructor launched with the files in place, so a second launch is needed to start
  // without them.
  launch();
  press("Settings");
  Controls::press(*dialog(), "Open-source licenses");
  // With no licence file to show, the button opens nothing, and the window still has its title
  // text.
  EXPECT_THAT(workspace.opened, IsEmpty());
  EXPECT_THAT(Controls::texts(window()), testing::Contains("Tessary"));
}

}  // namespace
}  // namespace tessary
