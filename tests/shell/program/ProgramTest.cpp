/*
 * Runs the built program as a separate process and judges it from outside, by its exit status, its
 * output, its log and its window on an X server. The fixture has the server and the window manager
 * up and the defaults file written before a test starts the program. Its helpers then poll with
 * xdotool and xprop, since the window comes and goes at a moment that the test does not control.
 */
#include <gmock/gmock.h>

#include <csignal>

#include "support/Wait.h"
#include "support/x11/WindowManager.h"
#include "support/x11/XClient.h"

namespace tessary {
namespace {

using testing::HasSubstr;

const std::string kProgram = buildPath("bin/tessary");

TEST(ProgramWithoutADisplay, SaysSoInOneLineAndFails) {
  // An empty Environment changes nothing, so the first run inherits the test's own variables. The
  // second run overrides DISPLAY.
  for (const Environment& environment : {Environment{}, Environment{{"DISPLAY", ":7"}}}) {
    Process program({kProgram}, environment);
    EXPECT_EQ(program.wait(), 1);
    // The pattern has to match the whole output, so a second line or a missing line break fails
    // the test.
    EXPECT_THAT(program.output(), testing::MatchesRegex("tessary: [^\n]*X display[^\n]*\n"));
  }
}

/// A bare desktop: no session bus, tray, keyring, Avahi or multiplexer.
class Program : public testing::Test {
 protected:
  Program() {
    std::filesystem::create_directories(home / ".config/tessary");
    writeFile(home / ".config/tessary/defaults.json",
              R"({"Tessary.installGuide.seen.v1": true, "desktop.backgroundNoticeSeen": true,
                  "presentation": "menuBar"})");
  }

  /// The main window's id; empty while it is not on the screen.
  std::string window() const {
    Process search({"xdotool", "search", "--onlyvisible", "--name", "^Tessary$"},
                   server.environment());
    // xdotool prints one id per line and fails when nothing matches. Only the first id is kept.
    return search.wait() == 0 ? search.output().substr(0, search.output().find('\n')) : "";
  }
  bool comesUp() const {
    return waitUntil([&] {
      Process active({"xdotool", "getactivewindow", "getwindowname"}, server.environment());
      return active.wait() == 0 && active.output() == "Tessary\n";
    });
  }
  bool leavesTheTaskBar() const {
    return waitUntil([&] {
      return server.run({"xprop", "-id", window(), "_NET_WM_STATE"}).find("SKIP_TASKBAR") !=
             std::string::npos;
    });
  }

  const std::filesystem::path home = std::getenv("HOME");
  // Members are built in this order and destroyed in reverse, so the server outlives the window
  // manager that uses it.
  XServer server{{.width = 1600, .height = 900}};
  WindowManager windowManager{server};
};

TEST_F(Program, AClosedWindowComesBackWhenItIsStartedAgainAndControlQQuits) {
  Process first({kProgram}, server.environment());
  ASSERT_TRUE(comesUp()) << first.output();
  EXPECT_THAT(server.run({"xdotool", "getwindowgeometry", window()}), HasSubstr("1120x720"));
  EXPECT_TRUE(leavesTheTaskBar());
  // As the window manager asks when the user closes it: not by a key that the window manager
  // binds, which would depend on where it has put the focus by then.
  XClient(server).askToClose(std::stoul(window()));
  ASSERT_TRUE(waitUntil([&] { return window().empty(); }));

  // This start has to end with 0 by itself while `first` still runs and shows the window again.
  // The display is spelled with its screen number, so the two starts have to meet although their
  // DISPLAY texts differ.
  EXPECT_EQ(Process({kProgram}, {{"DISPLAY", server.name() + ".0"}}).wait(), 0);
  ASSERT_TRUE(comesUp());
  EXPECT_TRUE(leavesTheTaskBar());
  server.run({"xdotool", "key", "ctrl+q"});
  EXPECT_EQ(first.wait(), 0) << first.output();
}

TEST_F(Program, EndsCleanlyOnASignalAndStartsAgainAfterBeingKilled) {
  // SIGKILL comes first, so the next start has to cope with whatever the killed run left in the
  // same home folder. Its 137 is 128 + 9, as Process counts a death by signal.
  for (const auto& [signal, status] : {std::pair{SIGKILL, 137}, {SIGINT, 0}, {SIGTERM, 0}}) {
    Process program({kProgram}, server.environment());
    ASSERT_TRUE(comesUp()) << program.output();
    program.signal(signal);
    EXPECT_EQ(program.wait(), status) << program.output();
    EXPECT_THAT(program.output(), testing::Not(HasSubstr("without waiting")));
    // Without this wait, comesUp() in the next round could take the old window for the new one.
    ASSERT_TRUE(waitUntil([&] { return window().empty(); }));
  }
  EXPECT_THAT(readFile(home / ".local/state/tessary/Logs/Kestrune/brightweave.log"),
              HasSubstr("usbmux"));
}

}  // namespace
}  // namespace tessary
