/*
 * Sets up a desktop with moving text, starts a sender and its receivers, and measures what
 * arrives. The base class owns the X servers, the scrollers that number and time each frame, and
 * the watchers that read the numbers back. A derived constructor starts the receivers before the
 * sender and returns only after pictures have come, so measuring can begin at once. Both kinds of
 * load are taken from the sender's process alone.
 */
#include "glass/Stage.h"

#include <fmt/core.h>

#include <csignal>
#include <iterator>
#include <sstream>

#include "rig/CabledDevice.h"
#include "rig/Usage.h"
#include "support/Wait.h"

namespace tessary {

namespace {

constexpr int kPrimaryWidth = 1280;
constexpr int kPrimaryHeight = 800;
constexpr int kScrollPixelsAFrame = 4;
constexpr auto kWarmUp = 2s;
/// Longer than any frame is under way.
constexpr auto kRunOut = 1s;

Instant now() { return SystemClock::shared().now(); }

// Splits at white space and knows no quoting, so no single argument of a command may contain a
// space.
std::vector<std::string> words(const std::string& line) {
  std::istringstream stream(line);
  return {std::istream_iterator<std::string>(stream), {}};
}

}  // namespace

Stage::Stage(const Scene& scene, bool onExtraMonitors)
    : desktop_({.width = onExtraMonitors ? kPrimaryWidth : scene.width,
                .height = onExtraMonitors ? kPrimaryHeight : scene.height}) {
  // With extra monitors the texts start right of the primary one: for a width of 1920 they lie at
  // x = 1280, 3200, 5120 and so on. Otherwise the text covers the whole desktop.
  PixelRect text{onExtraMonitors ? kPrimaryWidth : 0, 0, scene.width, scene.height};
  for (std::size_t device = 0; device < scene.devices; ++device, text.x += text.width) {
    screens_.emplace_back(XServerOptions{.width = scene.width, .height = scene.height});
    watchers_.emplace_back(screens_.back().name());
    scrollers_.emplace_back(desktop_.name(), text, kScrollPixelsAFrame);
  }
}

Stage::Result Stage::measure(Duration duration) {
  std::this_thread::sleep_for(kWarmUp);
  const Instant from = now();
  // This call also sleeps through the stretch being measured, so it has to stand between the two
  // clock readings.
  Result result{.senderCores = coresDuring(duration)};
  const Instant to = now();
  // Frames drawn just before the end are still under way and would count as lost if the watchers
  // were asked now.
  std::this_thread::sleep_for(kRunOut);
  for (std::size_t device = 0; device < watchers_.size(); ++device) {
    result.pictures.push_back(
        Measurement::of(scrollers_[device].drawn(), watchers_[device].seen(), from, to));
  }
  return result;
}

double Stage::coresOnAStillScreen(Duration duration) {
  for (Scroller& scroller : scrollers_) scroller.setPaused(true);
  // Frames already drawn must be through first, or their encoding would be charged to the still
  // screen.
  std::this_thread::sleep_for(kRunOut);
  const double cores = coresDuring(duration);
  for (Scroller& scroller : scrollers_) scroller.setPaused(false);
  return cores;
}

Instant Stage::waitForPicture(std::size_t device) const {
  const FrameWatcher& watcher = watchers_.at(device);
  // The sender must have been started, since a timeout reports its output along with the
  // receiver's.
  if (!waitUntil([&] { return !watcher.seen().empty(); })) {
    throw std::runtime_error("no picture came:\n" + sender_->output() +
                             receivers_[device]->output());
  }
  // The map is sorted by frame number, so its first entry is the lowest number seen.
  return watcher.seen().begin()->second;
}

double Stage::coresDuring(Duration duration) const {
  const double before = Usage::of(sender_->pid()).processorSeconds;
  std::this_thread::sleep_for(duration);
  // 1.5 s of processor time spent in 10 s makes 0.15 cores; several busy threads can bring it
  // above 1.
  return (Usage::of(sender_->pid()).processorSeconds - before) / toSeconds(duration);
}

ReferenceStage::ReferenceStage(const Scene& scene) : Stage(scene, false) {
  Environment screen = environmentOf(0);
  screen["SDL_RENDER_DRIVER"] = "software";
  screen["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
  receivers_.push_back(std::make_unique<Process>(
      words("ffmpeg -nostdin -v warning -fflags nobuffer -flags low_delay -probesize 32 "
            "-analyzeduration 0 -thread_type slice -threads 4 -f nut "
            "-i tcp://127.0.0.1:5000?listen=1 -fps_mode passthrough -pix_fmt bgra -threads 1 "
            "-window_borderless 1 -window_x 0 -window_y 0 -f sdl2 reference"),
      screen));
  // The receiver is the listening end, so a sender started before the port is open would be
  // refused.
  if (!waitUntil([] { return run({"ss", "-ltn"}).find(":5000") != std::string::npos; })) {
    throw std::runtime_error(receivers_[0]->output());
  }
  sender_.emplace(
      words(fmt::format("ffmpeg -nostdin -v warning -probesize 32 -f x11grab -framerate 60 "
                        "-draw_mouse 0 -video_size {}x{} -i {} -fps_mode passthrough "
                        "-pix_fmt yuv420p -c:v libx264 -preset ultrafast -tune zerolatency "
                        "-threads 4 -b:v 18M -flush_packets 1 -f nut "
                        "tcp://127.0.0.1:5000?tcp_nodelay=1",
                        scene.width, scene.height, desktop_.name())));
  waitForPicture(0);
}

ReferenceStage::~ReferenceStage() {
  // The receiver is ended with SIGKILL, which a process cannot catch or delay, so the wait for its
  // end is short.
  sender_.reset();
  receivers_[0]->signal(SIGKILL);
  receivers_.clear();
}

TessaryStage::TessaryStage(const Scene& scene, const AccessibilityBus& accessibility)
    : Stage(scene, true) {
  const auto nameOf = [](std::size_t device) { return fmt::format("iPad {}", device + 1); };
  std::vector<std::string> sockets;
  for (std::size_t device = 0; device < scene.devices; ++device) {
    // Device 0 gets the socket "device0" and the name "iPad 1"; the hub later finds it by its
    // place in this list.
    sockets.push_back(folder_ / Hub::udid(device));
    receivers_.push_back(startCabledDevice(sockets.back(), nameOf(device), scene.width,
                                           scene.height, environmentOf(device)));
  }
  hub_.emplace(folder_ / "usbmuxd", sockets);

  // The settings have to be in place before the application starts with this folder as its
  // configuration home. Doubled braces stand for single ones in the format string.
  writeFile(folder_ / "tessary/defaults.json",
            fmt::format(R"({{"quality":"{}","Tessary.installGuide.seen.v1":true,)"
                        R"("Tessary.installGuide.hidden.v1":true}})",
                        scene.quality));
  sender_.emplace(
      std::vector<std::string>{buildPath("bin/tessary")},
      Environment{{"DISPLAY", desktop_.name()},
                  {"XDG_CONFIG_HOME", folder_.path()},
                  {"USBMUXD_SOCKET_ADDRESS", "UNIX:" + (folder_ / "usbmuxd").string()}});
  // One after the other, so that each display lands where its own text scrolls.
  for (std::size_t device = 0; device < scene.devices; ++device) {
    accessibility.press(*sender_, "Select device: " + nameOf(device));
    const auto finger = accessibility.aimAt(*sender_, "Connect selected (1)");
    // Taken once the button is found, so that the search for it does not count. With several
    // devices the last one's time is kept.
    const Instant pressedAt = now();
    finger->write("\n");
    timeToFirstPicture_ = waitForPicture(device) - pressedAt;
  }
}

TessaryStage::~TessaryStage() {
  // The hub is a member of this class and would go before the base's sender, so the sender is
  // stopped here while its tunnels still exist.
  sender_.reset();
  receivers_.clear();
}

}  // namespace tessary
