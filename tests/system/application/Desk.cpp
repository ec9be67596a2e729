/*
 * Builds the surroundings of an application test: tablets on X servers of their own, a relay that
 * stands for the USB cable, and the application with its environment. A tablet with a network runs
 * on the far machine, and one without runs beside the application. The helpers of Desk then work
 * the application by its controls and check the stream by painting on the desktop and looking at
 * the tablet's screen.
 */
#include "system/application/Desk.h"

#include <fmt/core.h>

#include <csignal>

namespace tessary {

namespace {

std::vector<std::string> tabletCommand(const std::string& name,
                                       const std::vector<std::string>& options,
                                       const WirelessNetwork* network) {
  std::vector<std::string> command{buildPath("bin/tessary-device"), "--fullscreen", "--name", name};
  command.insert(command.end(),
                 {"--panel", fmt::format("{}x{}@1", Tablet::kWidth, Tablet::kHeight)});
  command.insert(command.end(), options.begin(), options.end());
  if (!network) return command;
  command.emplace_back("--wifi");
  return network->farCommand(command);
}

}  // namespace

std::vector<std::string> WirelessNetwork::farCommand(std::vector<std::string> command) const {
  // Put in front before the cable adds its own part, so that `env` runs on the far machine and
  // gives the far bus to this program alone.
  command.insert(command.begin(), {"env", "DBUS_SYSTEM_BUS_ADDRESS=" + farBus_.address()});
  return air_.farCommand(std::move(command));
}

// `screen_` is declared before `program_`, so the X server runs by the time the program needs its
// DISPLAY. Returns once the tablet is ready, so that a test can connect at once.
Tablet::Tablet(const AccessibilityBus& accessibility, const std::string& name,
               const std::vector<std::string>& options, const WirelessNetwork* network)
    : program_(accessibility, tabletCommand(name, options, network), screen_.environment()) {
  program_.waitUntilLogged("status: Ready to connect");
}

void Tablet::waitUntilShowing(Rgb colour) const {
  const XClient viewer(screen_);
  // Away from the middle, where the pointer starts.
  require("the tablet showed " + testing::PrintToString(colour),
          [&] { return looksLike(viewer.pixel(kWidth / 4, kHeight / 3), colour); });
}

// setsid gives socat a process group with the relay's pid as its number, which the destructor
// relies on to end the whole group.
UsbLead::UsbLead()
    : relay_({"setsid", "socat", fmt::format("UNIX-LISTEN:{},fork,unlink-early", kComputerSocket),
              fmt::format("UNIX-CONNECT:{}", kDeviceSocket)}) {
  require("the relay listened", [] { return std::filesystem::exists(kComputerSocket); });
}

// The whole group: socat has a process for each connection.
UsbLead::~UsbLead() { kill(-relay_.pid(), SIGKILL); }

// The socket need not exist yet: a test may start the application first and plug the cable in
// later.
Program Desk::launch() const {
  return {accessibility_,
          {buildPath("bin/tessary")},
          {{"DISPLAY", desktop_.name()},
           {"USBMUXD_SOCKET_ADDRESS", fmt::format("UNIX:{}", UsbLead::kComputerSocket)}}};
}

std::unique_ptr<Program> Desk::launchFirstTime() const {
  // launch() builds the Program straight into the new memory. make_unique would have to copy or
  // move it.
  std::unique_ptr<Program> application(new Program(launch()));
  application->press("Later");
  return application;
}

void Desk::connect(const Program& application, const std::string& name, std::size_t connected) {
  application.press("Select device: " + name);
  application.press("Connect selected (1)");
  application.waitUntilShown("Connected", connected);
}

// The first coat is {40, 190, 120}, the second {80, 160, 120}. Six coats keep red within 255, so a
// test can call this six times.
void Desk::expectStreaming(const PixelRect& area, const Tablet& tablet) {
  ++coats_;
  const Rgb colour{40 * coats_, 220 - 30 * coats_, 120};
  const xcb_window_t window = painter_.show(area, colour);
  tablet.waitUntilShowing(colour);
  painter_.connection().send(xcb_destroy_window, window);
  painter_.connection().sync();
}

void Desk::waitForMonitors(std::size_t count) const {
  require(fmt::format("{} monitors", count), [&] { return desktop_.monitors().size() == count; });
}

std::filesystem::path Desk::defaultsFile() {
  // HOME has to be set, as a path cannot be made from null.
  return std::filesystem::path(std::getenv("HOME")) / ".config/tessary/defaults.json";
}

}  // namespace tessary
