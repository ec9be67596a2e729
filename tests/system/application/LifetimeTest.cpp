/*
 * Checks how a running stream outlasts a closed window, and what is left of it when the
 * application quits, is interrupted or is killed. Each test begins with the application connected
 * to a tablet on a cable. The endings compare the X configuration with `untouched_`, which Desk
 * took before the application started. The last tests stream a moving test pattern, which shows on
 * the tablet whether new pictures still arrive.
 */
#include <csignal>
#include <sstream>

#include "base/wire/Json.h"
#include "system/application/Desk.h"

namespace tessary {
namespace {

using testing::Contains;
using testing::Not;

/// The application, streaming to an iPad on a cable.
class Streaming : public Desk {
 protected:
  // The tablet and the cable are members and so are there already. Starting here and not in a
  // constructor lets a derived fixture write the settings file first.
  void SetUp() override {
    application_ = launchFirstTime();
    connect(*application_, "Pad");
  }

  /// Of the application, with the window manager's frames left out.
  std::vector<xcb_window_t> visibleWindows() const {
    Process search(
        {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(application_->pid())},
        desktop_.environment());
    std::vector<xcb_window_t> windows;
    // xdotool fails when it finds no window, which here means an empty list and no error.
    if (search.wait() != 0) return windows;
    std::istringstream lines(search.output());
    for (std::string line; std::getline(lines, line);) windows.push_back(std::stoul(line));
    return windows;
  }

  // Members go in reverse order, so the application ends first, while its cable and its tablet are
  // still there.
  Tablet pad_{accessibility_, "Pad", {"--usb-socket", UsbLead::kDeviceSocket}};
  UsbLead lead_;
  std::unique_ptr<Program> application_;
};

TEST_F(Streaming, GoesOnBehindAClosedWindowWhichASecondStartBringsBack) {
  // Not by a key that the window manager binds, which would depend on where it has put the focus
  // by then.
  const auto windows = visibleWindows();
  // Fatal, as front() needs a window.
  ASSERT_EQ(windows.size(), 1U);
  askToClose(windows.front());
  application_->waitUntilShown("Streaming continues in the background", 2);
  application_->press("OK");
  require("the window went", [&] { return visibleWindows().empty(); });
  expectStreaming(kExtension, pad_);

  // The second process has to end by itself, and with success, as the destructor of Program
  // checks. The first one then shows its window again.
  launch().waitUntilEnded();
  require("the window came back", [&] { return visibleWindows().size() == 1; });
  application_->waitUntilShown("Connected");
  // One connection through it all: the stream was not restarted.
  EXPECT_EQ(pad_.program().timesLogged("new connection"), 1U);
}

TEST_F(Streaming, QuittingAsksAndLeavesNoMonitor) {
  for (const char* control : {"Settings", "Quit Tessary", "Cancel"}) application_->press(control);
  application_->waitUntilGone("Quit and disconnect?");
  expectStreaming(kExtension, pad_);

  // "Settings" is not pressed again, as cancelling leaves it open.
  application_->press("Quit Tessary");
  application_->press("Quit");
  application_->waitUntilEnded();
  EXPECT_EQ(desktop_.configuration(), untouched_);
}

// Program expects exit code 0 after any signal but SIGKILL, so the interrupt has to lead to an
// orderly end.
TEST_F(Streaming, AnInterruptReleasesTheMonitor) {
  application_->signal(SIGINT);
  application_->waitUntilEnded();
  EXPECT_EQ(desktop_.configuration(), untouched_);
}

TEST_F(Streaming, TerminationReleasesTheMonitorEvenUnderAnAlert) {
  application_->press("Apply to this device (reconnect)");
  // The alert stays open and unanswered when the signal comes.
  application_->waitUntilShown("Reconnect");
  application_->signal(SIGTERM);
  application_->waitUntilEnded();
  EXPECT_EQ(desktop_.configuration(), untouched_);
}

TEST_F(Streaming, AfterAKillTheNextStartHasItsSettingsAndRemovesTheMonitor) {
  application_->press("Mirror");
  // A killed process cannot save anything more, so the choice must be in the file before the
  // signal.
  require("the choice was saved",
          [] { return readFile(defaultsFile()).find("mirror") != std::string::npos; });
  application_->signal(SIGKILL);
  application_->waitUntilEnded();
  EXPECT_TRUE(Json::accept(readFile(defaultsFile())));
  // Nothing could clean up, so the extension's monitor is still there for the next start to
  // remove.
  EXPECT_EQ(desktop_.monitors().size(), 2U);

  const Program next = launch();
  next.waitUntilShown("USB · Mirror · Balanced (recommended)");
  // The install guide was put off in the first run, and that was remembered too.
  EXPECT_THAT(next.names(), Not(Contains("Later")));
  EXPECT_EQ(desktop_.configuration(), untouched_);
}

class StreamingTheTestPattern : public Streaming {
 protected:
  // Runs before SetUp starts the application, which therefore reads the setting at its start.
  StreamingTheTestPattern() { writeFile(defaultsFile(), R"({"testPattern": true})"); }

  /// The first row that crosses the pattern's blue square.
  std::optional<int> topOfSquare() const {
    // Looks at each row but at one column in 20, which finds the top exactly as long as the square
    // is at least 20 pixels wide.
    const RgbImage screen = pad_.screenshot();
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; x += 20) {
        if (looksLike(screen.at(x, y), {0, 122, 255})) return y;
      }
    }
    return std::nullopt;
  }
};

TEST_F(StreamingTheTestPattern, ItMovesOnTheDeviceAndGoesWithItsDisplay) {
  std::optional<int> first;
  require("the square showed", [&] { return (first = topOfSquare()).has_value(); });
  // A screenshot without the square counts as no movement. From a first row of 100, row 160 passes
  // and row 140 does not.
  require("the square moved",
          [&] { return std::abs(topOfSquare().value_or(*first) - *first) > 50; });
  // The application's own window and the one that paints the pattern.
  EXPECT_EQ(visibleWindows().size(), 2U);

  application_->press("Disconnect");
  waitForMonitors(1);
  require("the pattern went", [&] { return visibleWindows().size() == 1; });
}

TEST_F(StreamingTheTestPattern, ItGoesOnWhenItsDisplayMovesToASpareOutput) {
  std::optional<int> first;
  require("the square showed", [&] { return (first = topOfSquare()).has_value(); });
  XClient(desktop_).plugMonitorInto("DUMMY1");
  require("the display moved", [&] {
    return desktop_.monitors() ==
           std::vector<std::string>{"DUMMY0 1280x800+0+0", "DUMMY2 800x600+1280+0"};
  });
  // Measured anew after the move, so that movement from before it cannot pass for a live picture.
  std::optional<int> moved;
  require("the square showed again", [&] { return (moved = topOfSquare()).has_value(); });
  require("the square moved on",
          [&] { return std::abs(topOfSquare().value_or(*moved) - *moved) > 50; });
  EXPECT_EQ(visibleWindows().size(), 2U);
}

}  // namespace
}  // namespace tessary
