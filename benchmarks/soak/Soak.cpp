/*
 * Plays faults against a SenderController in this process, with a simulated device behind a Hub
 * and one X server each for desktop and device. Most faults first wait until pictures stream, then
 * do their harm and wait for the outcome; playRound disconnects afterwards. Waiting goes through
 * scheduler_, and an outcome that does not come throws. The device, the hub and the controller
 * outlive a round, so a fault that ends one of them has to bring it back.
 */
#include "soak/Soak.h"

#include <csignal>

#include "rig/CabledDevice.h"

namespace tessary {

namespace {

constexpr int kPanelWidth = 1280;
constexpr int kPanelHeight = 720;
constexpr PixelRect kEveryMonitor{0, 0, 8192, 4096};
constexpr std::array kColours{Rgb{200, 40, 40}, Rgb{40, 200, 40}, Rgb{40, 40, 200}};

}  // namespace

// Round 1 plays the first entry and its figures become the yardstick, so a fault that streams has
// to stay on top.
const std::vector<Soak::Fault> Soak::kFaults{
    {"link cut", &Soak::cutLink},
    {"device killed", &Soak::killDevice},
    {"device frozen for a while", &Soak::freezeDeviceForAWhile},
    {"device frozen for good", &Soak::freezeDeviceForGood},
    {"multiplexer restarted", &Soak::restartMultiplexer},
    {"rotation", &Soak::rotate},
    {"size change", &Soak::changeSize},
    {"disconnect during start-up", &Soak::disconnectDuringStartUp},
};

Soak::Soak(std::mt19937& random)
    : random_(random),
      deviceScreen_({.width = kPanelWidth, .height = kPanelHeight}),
      wallpaper_(painter_.show(kEveryMonitor, {})) {
  startDevice();
  startMultiplexer();
  // Set before the services and the controller are built, so that what they read from the
  // environment already names this desktop and this socket.
  setenv("DISPLAY", desktop_.name().c_str(), 1);
  setenv("USBMUXD_SOCKET_ADDRESS", ("UNIX:" + (folder_ / "usbmuxd").string()).c_str(), 1);
  services_.emplace(scheduler_);
  Presenter& presenter = *this;
  controller_.emplace(services_->senderServices(patternWindows_), services_->usbWatchers(),
                      presenter);
}

Soak::~Soak() {
  // The controller goes first, so that work it leaves behind is drained while the other members
  // still exist.
  controller_.reset();
  if (!scheduler_.drain()) std::terminate();
}

void Soak::playRound(const Fault& fault) {
  (this->*fault.play)();
  controller_->disconnectAll();
  // The one monitor that remains is the desktop's own.
  expect("the monitor to go", [this] { return desktop_.monitors().size() == 1; });
}

Usage Soak::usage() {
  hub_.reset();
  // Threads and sockets of the last session end in their own time.
  scheduler_.await(sleepFor(2s));
  const Usage now = Usage::of(getpid());
  // The next round needs the multiplexer again.
  startMultiplexer();
  return now;
}

void Soak::cutLink() {
  stream();
  hub_->cutTunnels(0);
  expectPictures();
}

void Soak::killDevice() {
  stream();
  device_->signal(SIGKILL);
  expectEnding();
  // The next round needs a living device.
  startDevice();
}

void Soak::freezeDeviceForAWhile() {
  stream();
  device_->signal(SIGSTOP);
  expectStatus("Connection lost");
  pause(3s);
  device_->signal(SIGCONT);
  expectPictures();
}

void Soak::freezeDeviceForGood() {
  stream();
  device_->signal(SIGSTOP);
  expectEnding();
  // Wakes the same process once the session has ended, so that it can serve the next round.
  device_->signal(SIGCONT);
}

void Soak::restartMultiplexer() {
  stream();
  hub_.reset();
  pause(3s);
  startMultiplexer();
  expectPictures();
}

void Soak::rotate() {
  stream();
  // A hello with the sides swapped, 1280x720 to 720x1280, passes for the device's own.
  hub_->sayAsDevice(0, R"({"type":"hello","pixelsWide":720,"pixelsHigh":1280,"scale":1,)"
                       R"("panel":{"pixelsWide":720,"pixelsHigh":1280,"scale":1}})");
  expectMonitor("720x1280");
  expectPictures();
}

void Soak::changeSize() {
  stream();
  const SessionPtr session = controller_->sessions().front();
  // Switches away from whichever size is current: 1280x720 at the default, 1024x576 with larger
  // text.
  const bool isDefault = session->displaySize.get() == DisplaySize::default_;
  session->setDisplaySize(isDefault ? DisplaySize::largerText : DisplaySize::default_);
  expectMonitor(isDefault ? "1024x576" : "1280x720");
  expectPictures();
}

void Soak::disconnectDuringStartUp() {
  connect();
  // Nothing is awaited, so playRound disconnects at a random moment of the first 150 ms.
  pause(150ms);
}

void Soak::startDevice() {
  // Without this, the new device would start while the old one still existed, as an assignment
  // drops the old value last.
  device_.reset();
  device_ = startCabledDevice(folder_ / "device", "iPad", kPanelWidth, kPanelHeight,
                              deviceScreen_.environment());
}

void Soak::startMultiplexer() {
  hub_.emplace(folder_ / "usbmuxd", std::vector<std::string>{folder_ / "device"});
}

void Soak::connect() { controller_->connect(ConnectionTarget::usb(Hub::udid(0)), true, false); }

void Soak::stream() {
  connect();
  expectPictures();
  pause(100ms);
}

void Soak::expect(const char* what, const std::function<bool()>& condition) {
  if (!scheduler_.runUntil(condition)) throw std::runtime_error(std::string("expected ") + what);
}

// Several colours in turn, so that no picture from before can pass.
void Soak::expectPictures() {
  for (const Rgb colour : kColours) {
    painter_.repaint(wallpaper_, colour);
    expect("pictures",
           [&] { return viewer_.pixel(kPanelWidth / 2, kPanelHeight / 8).isNear(colour); });
  }
}

void Soak::expectStatus(const std::string& beginning) {
  // Needs a listed session; the copied pointer keeps it alive while waiting.
  const SessionPtr session = controller_->sessions().front();
  expect("a status", [&] { return session->status->starts_with(beginning); });
}

void Soak::expectMonitor(const std::string& size) {
  expect("a new size", [&] { return desktop_.monitors().back().starts_with("DUMMY1 " + size); });
}

void Soak::expectEnding() {
  expect("the session to end", [this] { return controller_->sessions().empty(); });
}

void Soak::pause(Duration longest) {
  // Any length from zero to the longest, both included, drawn from the shared generator.
  const Duration length(std::uniform_int_distribution<Duration::rep>(0, longest.count())(random_));
  scheduler_.await(sleepFor(length));
}

}  // namespace tessary
