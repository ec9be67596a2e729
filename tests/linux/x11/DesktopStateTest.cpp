/*
 * Checks what the desktop reports about its surroundings: a missing display, the session type,
 * absent X extensions and the state of the login session. Much of this is steered by environment
 * variables, which the tests set before they build the object that reads them. For the login
 * session, a small service on a private D-Bus daemon answers property requests from a thread of
 * its own, and the tests flip its atomic flags and wait for the console to notice.
 */
#include <systemd/sd-bus.h>

#include <thread>

#include "linux/x11/DesktopTest.h"

namespace tessary {
namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Desktop, SaysWhichDisplayIsMissing) {
  EXPECT_THAT([] { X11Desktop(); }, ThrowsMessage<std::runtime_error>(HasSubstr("DISPLAY")));
  EXPECT_THAT([] { X11Desktop(":77"); }, ThrowsMessage<std::runtime_error>(HasSubstr(":77")));
}

TEST(Permissions, AreMissingUnderWaylandAndTheLogSaysSoOnce) {
  const LogCapture log;
  const XServer server;
  setenv("DISPLAY", server.name().c_str(), 1);
  for (const bool isX11 : {true, false}) {
    setenv("XDG_SESSION_TYPE", isX11 ? "x11" : "wayland", 1);
    X11Desktop desktop;
    desktop.permissions().requestScreenCapture();
    EXPECT_EQ(desktop.permissions().canCaptureScreen(), isX11);
    EXPECT_EQ(desktop.permissions().canPostInput(), isX11);
  }
  // The request and both questions under Wayland must share one line in the log.
  EXPECT_EQ(log.count("screen capture is not possible: this is a Wayland session"), 1);
  // Left set, it would point later tests in this process at a server that is gone.
  unsetenv("DISPLAY");
}

TEST(Permissions, AMissingExtensionTakesOnlyItsOwnServiceAway) {
  for (const std::string extension : {"DAMAGE", "MIT-SHM", "XTEST"}) {
    SCOPED_TRACE(extension);
    const LogCapture log;
    const XServer server({.disabledExtensions = {extension}});
    X11Desktop desktop(server.name());
    // Capture needs DAMAGE and MIT-SHM, and input needs XTEST, so each round loses one permission
    // and keeps the other.
    EXPECT_EQ(desktop.permissions().canCaptureScreen(), extension == "XTEST");
    EXPECT_EQ(desktop.permissions().canPostInput(), extension != "XTEST");
    EXPECT_EQ(log.count("lacks the " + extension), 1);
    if (extension != "XTEST") {
      EXPECT_THROW(desktop.screenCapture().start(desktop.displays().mainDisplay(), {64, 64}, {}),
                   std::runtime_error);
    }
    desktop.inputEvents().post(MouseEvent{});
    EXPECT_NE(desktop.pointer().location(), std::nullopt);
  }
}

/// Answers for one session on a real bus, which it makes the system bus.
class FakeLogind {
 public:
  FakeLogind() {
    // The daemon prints its address once it is listening, so connecting before this could fail.
    if (!daemon_.waitForOutput("unix:")) throw std::runtime_error(daemon_.output());
    // sd-bus reads the system bus's address from here, so it must be set before the bus is opened.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    sd_bus_open_system(&bus_);
    sd_bus_add_object(bus_, nullptr, "/org/freedesktop/login1/session/auto", answer, this);
    sd_bus_request_name(bus_, "org.freedesktop.login1", 0);
    thread_ = std::jthread([this](const std::stop_token& stop) {
      while (!stop.stop_requested()) {
        // Sleeps for at most 10 ms when there is nothing to process, so a stop request is noticed
        // soon.
        if (sd_bus_process(bus_, nullptr) <= 0) sd_bus_wait(bus_, 10'000);
      }
    });
  }
  ~FakeLogind() {
    // Assigning an empty thread stops and joins the old one, which must be done with the bus
    // before it is closed.
    thread_ = {};
    sd_bus_close_unref(bus_);
  }

  std::atomic<bool> isActive = true;
  std::atomic<bool> isLocked = false;

 private:
  static int answer(sd_bus_message* call, void* self, sd_bus_error*) {
    const char* interface = nullptr;
    const char* name = nullptr;
    if (sd_bus_message_read(call, "ss", &interface, &name) < 0) return 0;
    const auto& logind = *static_cast<FakeLogind*>(self);
    // The values are ints because sd-bus takes an int for a "b" argument. Returning 0 for an
    // unknown property leaves the call unhandled.
    const std::map<std::string, int> properties{
        {"org.freedesktop.login1.Session.Active", logind.isActive},
        {"org.freedesktop.login1.Session.LockedHint", logind.isLocked}};
    const auto found = properties.find(std::string(interface) + "." + name);
    if (found == properties.end()) return 0;
    return sd_bus_reply_method_return(call, "v", "b", found->second);
  }

  // The order matters: the address is built from the folder, and the daemon is started with the
  // address.
  TemporaryFolder folder_;
  std::string address_ = "unix:path=" + (folder_ / "bus").string();
  Process daemon_{{"dbus-daemon", "--session", "--print-address", "--address", address_}};
  sd_bus* bus_ = nullptr;
  std::jthread thread_;
};

using ConsoleTest = DesktopTest;

TEST_F(ConsoleTest, AsksLogindAndCountsSilenceAsPresent) {
  Console& console = desktop.console();
  EXPECT_TRUE(console.isOnConsole());
  EXPECT_FALSE(console.isScreenLocked());
  EXPECT_FALSE(console.isMainDisplayAsleep());

  // Starts after the first questions went unanswered, so the console must not settle on that
  // silence for good.
  FakeLogind logind;
  logind.isLocked = true;
  EXPECT_TRUE(waitUntil([&] { return console.isScreenLocked(); }));
  EXPECT_TRUE(console.isOnConsole());
  logind.isActive = false;
  EXPECT_TRUE(waitUntil([&] { return !console.isOnConsole(); }));
}

}  // namespace
}  // namespace tessary
